#!/usr/bin/env bash
# Builds and runs the logging benchmarks (the framework against spdlog used
# directly, in one run) and prints the figures and their ratios.
#
# Usage: scripts/bench_logging.sh [build-dir] [benchmark options...]
#        (default build-dir: build-bench; options go to Google Benchmark)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="build-bench"
if [[ $# -gt 0 && "$1" != -* ]]; then build="$1"; shift; fi
[[ "$build" = /* ]] || build="$root/$build"
jobs="${VX_JOBS:-2}"

cmake -S "$root" -B "$build" -G Ninja -DVX_WERROR=ON -DVX_BUILD_BENCHMARKS=ON -DVX_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j"$jobs" bench_logging
"$build/bench/logging/bench_logging" --benchmark_color=false "$@"
