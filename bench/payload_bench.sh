#!/usr/bin/env bash
# Large payloads end to end against the local vxm_peer (time and peak memory
# of vx_command), and in the same run the two stages the design requires on
# the same bytes: Boost's text_iarchive decoding alone and the result
# document alone. Each figure is the best of three runs.
# Usage: bench/payload_bench.sh [build-dir]   (default build-bench, Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

cmake -S . -B "$build" -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
  -DVX_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "${VX_JOBS:-2}" --target vx_command vxm_peer payload_bench > /dev/null

source scripts/lib/peer.sh
work=$peer_root

kinds=("catalog 1000000" "file_listing 200000" "ext_lsscsi 10000")
entries=""
for item in "${kinds[@]}"; do
  read -r kind count <<< "$item"
  "$build/payload_bench" generate "$kind" "$count" "$work/$kind.full"
  "$build/payload_bench" generate "$kind" $((count / 2)) "$work/$kind.half"
  case $kind in
    catalog) keyword="LOOK CATALOG" ;;
    file_listing) keyword="SEND FILE LISTING" ;;
    ext_lsscsi) keyword="SEND REQUESTED EXT LSSCSI" ;;
  esac
  for size in full half; do
    entries+="{\"match\": \"$kind $size\", \"reply\": \"$keyword\", \"payload\": {\"raw_body_file\": \"$work/$kind.$size\"}},"
  done
done
echo "{\"entries\": [${entries%,}]}" > "$work/scenario.json"
start_peer "$build" "$work/scenario.json"
host=$peer_host

best() { sort -g | head -n1; }
# end_to_end KIND SIZE: prints "seconds peak_kib" of the best of three runs
end_to_end() {
  for _ in 1 2 3; do
    VELARION_ROOT="$work" /usr/bin/time -f "%e %M" -o "$work/time" \
      "$build/vx_command" "$host" "$1 $2" admin secret > /dev/null 2>&1
    cat "$work/time"
  done | sort -g | head -n1
}
stage() { for _ in 1 2 3; do "$build/payload_bench" "$1" "$2" "$work/$2.full" 2>/dev/null; done | best; }

printf '%-13s %9s %8s %8s %8s %8s %7s %9s %9s\n' payload "MB" "e2e s" "decode" "doc" "e2e/sum" "full/half" "peak MB" "peak/size"
for item in "${kinds[@]}"; do
  read -r kind count <<< "$item"
  bytes=$(stat -c %s "$work/$kind.full")
  read -r full_s peak_kib <<< "$(end_to_end "$kind" full)"
  read -r half_s _ <<< "$(end_to_end "$kind" half)"
  decode_s=$(stage decode "$kind")
  document_s=$(stage document "$kind")
  awk -v k="$kind" -v b="$bytes" -v f="$full_s" -v h="$half_s" -v d="$decode_s" -v q="$document_s" -v p="$peak_kib" \
    'BEGIN { printf "%-13s %9.1f %8.2f %8.2f %8.2f %8.2f %7.2f %9.0f %9.2f\n", k, b/1e6, f, d, q, f/(d+q), f/h, p/1024, p*1024/b }'
done
