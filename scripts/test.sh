#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test: the normal build, its Debian packages on a minimal Debian system (the
# clean room), the AddressSanitizer+UndefinedBehaviorSanitizer build, the
# logging tests and the batch mode under ThreadSanitizer and a short run of
# each fuzzer. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

section() { printf '\n=== %s ===\n' "$*"; }
configure_build_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVX_WERROR=ON "$@" > /dev/null
  cmake --build "$dir" -j "${VX_JOBS:-2}"
  ctest --test-dir "$dir" --output-on-failure -j "${VX_JOBS:-2}" --timeout 600
}

section "normal build"
configure_build_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

section "clean room (the packages on a minimal Debian system)"
bash scripts/clean_room.sh build

section "sanitizer build (address, undefined)"
configure_build_test build-asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=address,undefined

section "logging under ThreadSanitizer"
bash scripts/run_logging_tsan.sh build-tsan

section "batch mode under ThreadSanitizer (clang)"
bash scripts/run_batch_tsan.sh build-tsan-batch

section "fuzzers"
bash scripts/run_fuzzers.sh build-fuzz "${VX_FUZZ_SECONDS:-60}"

section "all tests passed"
