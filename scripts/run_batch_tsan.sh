#!/usr/bin/env bash
# Builds what the batch mode is made of with clang-14's ThreadSanitizer and
# runs the front end's unit tests and the batch's end-to-end tests: the job
# queue, the ordered output, the interruption watcher, the trace thread and
# the TLS context and session cache that the requests share. Clang, because
# GCC's ThreadSanitizer does not instrument the fences of Boost.Asio and
# says so in a warning that -Werror turns into a failure. Only the targets
# those tests need are built. Any report, in a test or in a program that a
# test runs, fails the run; scripts/tsan_batch_suppressions.txt leaves alone
# what uninstrumented OpenSSL does inside itself, and says why.
#
# Usage: scripts/run_batch_tsan.sh [build-dir]   (default: build-tsan-batch)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build-tsan-batch}"
[[ "$build" = /* ]] || build="$root/$build"
jobs="${VX_JOBS:-2}"

# Line tables only: reports name files and lines, and the build stays fast.
# Clang alone warns of a private field that is never used (vxm_peer keeps
# one); that warning stays a warning here. OpenSSL as shared libraries, so
# that the suppressions can leave its uninstrumented inside alone.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DVX_WERROR=ON -DVX_SANITIZE=thread \
  -DVX_STATIC_CLIENT_LIBS=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-gline-tables-only -Wno-error=unused-private-field" > /dev/null
ninja -C "$build" -j"$jobs" test_cli test_integration vx_command vxm_peer

reports="$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$reports/report suppressions=$root/scripts/tsan_batch_suppressions.txt ${TSAN_OPTIONS:-}"
runner=()
# ThreadSanitizer cannot map its shadow memory with the wide address-space
# randomisation of recent kernels; run without randomisation where possible.
if setarch "$(uname -m)" -R true 2>/dev/null; then runner=(setarch "$(uname -m)" -R); fi
status=0
"${runner[@]}" "$build/tests/cli/test_cli" --gtest_brief=1 || status=1
"${runner[@]}" "$build/tests/integration/test_integration" --gtest_brief=1 --gtest_filter='IntegrationBatch*' || status=1
if compgen -G "$reports/report*" > /dev/null; then
  echo "ThreadSanitizer reports:" >&2
  cat "$reports"/report* >&2
  status=1
fi
exit "$status"
