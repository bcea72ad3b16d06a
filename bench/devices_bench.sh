#!/usr/bin/env bash
# collect() of the device inventory on synthetic sysfs trees of 5,000 and
# 10,000 logical units with 20,000 device nodes, against a baseline that only
# opens and reads the attribute files the scan reads; medians of interleaved
# rounds in one run. Needs root (the device nodes are made with mknod).
# Usage: bench/devices_bench.sh [build-dir] [rounds]   (default build-bench, 11)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-11}

cmake -S . -B "$build" -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
  -DVX_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j "${VX_JOBS:-2}" --target devices_bench > /dev/null
"$build/devices_bench" --rounds "$rounds"
