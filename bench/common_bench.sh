#!/usr/bin/env bash
# The digest figures of the common library, in one run:
#  1. calculate_digest on 64 MiB for each algorithm against the same
#     primitive called directly from its library (alternating pairs in one
#     process; median of the per-pair ratios);
#  2. md5sum of a 1 GiB sparse file against the system's md5sum
#     (alternating runs, ratio of the median wall times).
# Usage: bench/common_bench.sh [build-dir]   (default build-bench, Release)
# VX_BENCH_REPS (default 9): pairs per algorithm and md5sum runs per side.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
reps=${VX_BENCH_REPS:-9}

cmake -S . -B "$build" -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
  -DVX_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "${VX_JOBS:-2}" --target bench_digests bench_md5sum_file > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing here should log; if something does, it stays in the temporary root.
export VELARION_ROOT=$work/root
mkdir -p "$VELARION_ROOT"

echo "== calculate_digest on 64 MiB against the library primitive ($reps alternating pairs each, medians)"
VX_BENCH_PAIRS=$reps "$build/bench/common/bench_digests" --benchmark_format=json \
  --benchmark_out="$work/digests.json" --benchmark_out_format=json > /dev/null
printf '%-12s %12s %12s %8s\n' algorithm "wrapper MB/s" "direct MB/s" ratio
jq -r '.benchmarks[] | [.name, .wrapper_MBps, .direct_MBps, .ratio] | @tsv' "$work/digests.json" |
  awk -F'\t' '{ sub(/\/.*/, "", $1); printf "%-12s %12.1f %12.1f %8.3f\n", $1, $2, $3, $4 }'
echo "(ratio: median over the pairs of wrapper throughput / direct throughput)"

echo
echo "== md5sum of a 1 GiB sparse file: velarion_common::md5sum against the system md5sum ($reps runs each, alternating)"
sparse=$work/sparse.bin
truncate -s 1G "$sparse"
ours_digest=$("$build/bench/common/bench_md5sum_file" "$sparse")
system_digest=$(md5sum "$sparse")
if [[ "$ours_digest" != "$system_digest" ]]; then
  echo "digests differ: '$ours_digest' vs '$system_digest'" >&2
  exit 1
fi
elapsed() {  # prints the wall time of the command in seconds
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}
ours=()
system=()
for ((i = 0; i < reps; i++)); do
  if ((i % 2 == 0)); then
    ours+=("$(elapsed "$build/bench/common/bench_md5sum_file" "$sparse")")
    system+=("$(elapsed md5sum "$sparse")")
  else
    system+=("$(elapsed md5sum "$sparse")")
    ours+=("$(elapsed "$build/bench/common/bench_md5sum_file" "$sparse")")
  fi
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ours_median=$(median "${ours[@]}")
system_median=$(median "${system[@]}")
awk -v o="$ours_median" -v s="$system_median" \
  'BEGIN { printf "velarion md5sum: %.3f s   system md5sum: %.3f s   speed ratio (system time / ours): %.3f\n", o, s, s / o }'
