#!/usr/bin/env bash
# Large payloads of every kind end to end against the local vxm_peer (time
# and peak memory of vx_command), and in the same run the two stages that a
# client built the usual way goes through on the same bytes: Boost's
# text_iarchive decoding alone and the result document alone.
#
# Usage: bench/payload_bench.sh [build-dir] [scale...]
#   build-dir  default build-bench (a Release configuration)
#   scale      in millions of catalogue entries, and payloads of the other
#              kinds of about the same size in bytes; default "1 10"
#
# Per kind and scale: the archive's size, vx_command's best of five runs
# (wall seconds and the peak resident set of that run, from /usr/bin/time),
# the same at half the size, and the stages (best of three at scale 1, one
# run above: Boost's decoding of a 450 MB property tree takes minutes and
# about 11 GB).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
shift || true
scales=("$@")
((${#scales[@]})) || scales=(1 10)

cmake -S . -B "$build" -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
  -DVX_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "${VX_JOBS:-2}" --target vx_command vxm_peer payload_bench > /dev/null

source scripts/lib/peer.sh
work=$peer_root

# Elements per million catalogue entries (about 45 MB of archive each).
# VX_BENCH_KINDS="catalog task_log" measures those kinds only.
all_kinds=(
  "catalog 1000000"
  "file_listing 250000"
  "granular 150000"
  "entities 300000"
  "devices 540000"
  "changers 100000"
  "task_log 650000"
  "mailbox 420000"
  "module_list 1100000"
)
kinds=()
for item in "${all_kinds[@]}"; do
  [[ -z "${VX_BENCH_KINDS:-}" || " $VX_BENCH_KINDS " == *" ${item%% *} "* ]] && kinds+=("$item")
done

# end_to_end KIND FILE: writes "seconds peak_kib" of the fastest of five
# runs of vx_command against a peer that answers with FILE as the payload to
# $work/result. (Not in a subshell: the peer belongs to this shell.) Five,
# because the kernel's time to hand over half a gigabyte of pages varies
# from run to run by more than the client's own work.
end_to_end() {
  local kind=$1 file=$2
  echo "{\"entries\": [{\"match\": \"\", \"reply\": \"$("$build/payload_bench" keyword "$kind")\",
        \"payload\": {\"raw_body_file\": \"$file\"}}]}" > "$work/scenario.json"
  start_peer "$build" "$work/scenario.json"
  for _ in 1 2 3 4 5; do
    VELARION_ROOT="$work" /usr/bin/time -f "%e %M" -o "$work/time" \
      "$build/vx_command" "$peer_host" "BENCH" admin secret > "$work/document" 2> /dev/null
    cat "$work/time"
  done | sort -g | head -n1 > "$work/result"
  kill "$peer_pid" && wait "$peer_pid" 2> /dev/null || true
  peer_pid=""
}
# stage MODE KIND FILE RUNS: the best of RUNS timings.
stage() {
  for ((i = 0; i < $4; ++i)); do "$build/payload_bench" "$1" "$2" "$3"; done | sort -g | head -n1
}

printf '%-13s %5s %8s %7s %7s %7s %8s %9s %8s %9s %9s\n' payload scale "MB" "e2e s" "decode" "doc" \
  "e2e/sum" "full/half" "peak MB" "peak/size" "in bound"
for scale in "${scales[@]}"; do
  runs=$((scale > 1 ? 1 : 3))
  for item in "${kinds[@]}"; do
    read -r kind per_million <<< "$item"
    count=$((per_million * scale))
    "$build/payload_bench" generate "$kind" "$count" "$work/$kind.full"
    "$build/payload_bench" generate "$kind" $((count / 2)) "$work/$kind.half"
    bytes=$(stat -c %s "$work/$kind.full")
    end_to_end "$kind" "$work/$kind.full"
    read -r full_s peak_kib < "$work/result"
    end_to_end "$kind" "$work/$kind.half"
    read -r half_s _ < "$work/result"
    decode_s=$(stage decode "$kind" "$work/$kind.full" "$runs")
    document_s=$(stage document "$kind" "$work/$kind.full" "$runs")
    rm -f "$work/$kind.full" "$work/$kind.half"
    awk -v k="$kind" -v s="$scale" -v b="$bytes" -v f="$full_s" -v h="$half_s" -v d="$decode_s" \
      -v q="$document_s" -v p="$peak_kib" \
      'BEGIN { bound = 2.5 * b + 16 * 1048576; peak = p * 1024
               printf "%-13s %5s %8.1f %7.2f %7.2f %7.2f %8.2f %9.2f %8.0f %9.2f %9s\n",
                 k, s, b / 1e6, f, d, q, f / (d + q), f / h, peak / 1048576, peak / b,
                 peak <= bound ? "yes" : "no" }'
  done
done
