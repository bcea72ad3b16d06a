#!/usr/bin/env bash
# Builds the logging, configuration-file and common-base tests (what the
# logging framework is made of) with ThreadSanitizer and runs them.
#
# Usage: scripts/run_logging_tsan.sh [build-dir]   (default: build-tsan)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build-tsan}"
[[ "$build" = /* ]] || build="$root/$build"
jobs="${VX_JOBS:-2}"

cmake -S "$root" -B "$build" -G Ninja -DVX_WERROR=ON -DVX_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo
tests=(tests/config/test_config tests/base/test_base tests/logging/test_logging)
ninja -C "$build" -j"$jobs" "${tests[@]##*/}" logging_first_statement

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
runner=()
# ThreadSanitizer cannot map its shadow memory with the wide address-space
# randomisation of recent kernels; run without randomisation where possible.
if setarch "$(uname -m)" -R true 2>/dev/null; then runner=(setarch "$(uname -m)" -R); fi
for test in "${tests[@]}"; do
  "${runner[@]}" "$build/$test" --gtest_brief=1
done
