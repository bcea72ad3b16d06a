#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs each for a fixed time on
# a copy of its committed seed corpus. Fails on any crash, leak, timeout or
# sanitizer report.
# Usage: scripts/run_fuzzers.sh <build-dir> [seconds per target, default 60]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 <build-dir> [seconds]" >&2
  exit 2
fi
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
seconds=${2:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "$0: seconds must be a positive whole number" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=(fuzz_reply_text fuzz_payload fuzz_file_listing fuzz_differential)

# Every library the targets link is instrumented too, so the fuzzer sees
# their coverage and the sanitizers their faults.
CC=clang-14 CXX=clang++-14 cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_BUILD_FUZZERS=ON -DVX_BUILD_TESTS=OFF \
  -DVX_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$build_dir" --target "${targets[@]}" -- -j2

status=0
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp -R "$source_dir/tests/fuzz/corpus/$target/." "$work/"
  log="$build_dir/$target.log"
  echo "== $target: $seconds s on $(ls "$work" | wc -l) seeds (log: $log)"
  # Crashes, leaks, timeouts and sanitizer reports all end libFuzzer with a
  # non-zero status; the artifact lands next to the log. No input of 64 KiB
  # may make the decoder allocate 64 MiB at once.
  if ASAN_OPTIONS=detect_leaks=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$build_dir/tests/fuzz/$target" "$work" \
       -max_total_time="$seconds" -max_len=65536 -timeout=20 \
       -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
       -artifact_prefix="$build_dir/$target-" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$log" || true
  else
    status=1
    echo "== $target FAILED:" >&2
    grep -E -A20 'ERROR: |runtime error:|==[0-9]+==' "$log" | head -60 >&2 || tail -40 "$log" >&2
  fi
  rm -rf "$work"
done
exit "$status"
