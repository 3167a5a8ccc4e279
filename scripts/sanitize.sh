#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and runs them headless;
# exits non-zero when a test fails or any sanitizer reports, in a test or in a process a test starts.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang, as for the fuzzers: its UndefinedBehaviorSanitizer checks more, and writes its reports where
# log_path says when AddressSanitizer is linked too (GCC's then writes to stderr only).
scripts/deps.sh clang libclang-rt-dev llvm # llvm: llvm-symbolizer puts file:line in reports
# Debug keeps Qt's own checks (Q_ASSERT in its containers) on; the benchmarks are not needed here.
if [ ! -f build-asan/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKODAL_SANITIZE=ON \
        -DKODAL_BUILD_BENCH=OFF
fi
cmake --build build-asan -j "$(nproc)"

# Reports go to files as well as ending the process, so a report from a child process whose exit status
# nobody checks still fails the run.
reports="$PWD/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
export QTEST_DISABLE_STACK_DUMP=1 # the sanitizer's own stack says more than Qt Test's debugger dump

status=0
(cd build-asan && ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=$?
if compgen -G "$reports/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for report in "$reports"/*; do
        echo "--- $report" >&2
        cat "$report" >&2
    done
    status=1
fi
exit "$status"
