#!/usr/bin/env bash
# Directory records and browse lists: save_directory_files_info against
# find -printf on the same tree, and ls_dirs_and_files of N against N/2
# entries, in alternating rounds with medians.
# Usage: bench/listing_bench.sh [files (100000)] [rounds (9)]
#        VX_BENCH_BUILD sets the build directory (default build-bench, Release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VX_BENCH_BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
  -DVX_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "${VX_JOBS:-2}" --target listing_bench > /dev/null
"$build/listing_bench" "${1:-100000}" "${2:-9}"
