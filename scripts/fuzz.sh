#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into ./build-fuzz and runs each for a fixed number of inputs from a
# fixed seed, so a run is repeatable; exits non-zero on the first crash, sanitizer report or broken promise.
# libFuzzer options given override these, e.g. scripts/fuzz.sh -runs=5000000, or -runs=-1 -max_total_time=600.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-dev llvm # llvm: llvm-symbolizer puts file:line in reports
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKODAL_FUZZ=ON \
        -DKODAL_BUILD_BENCH=OFF -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz -j "$(nproc)" --target fuzz_filterparser

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

# Inputs that once failed are replayed whole first (fuzzing cuts inputs to -max_len). New inputs go to a
# scratch corpus; the committed seeds are only read. A failing input is kept in build-fuzz/artifacts for
# replay: build-fuzz/bin/fuzz_filterparser build-fuzz/artifacts/<file>.
run() {
    local name=$1
    shift
    local scratch="build-fuzz/corpus/$name"
    rm -rf "$scratch"
    mkdir -p "$scratch" build-fuzz/artifacts
    local regressions=(tests/fuzz/regressions/"$name"/*)
    if [ -e "${regressions[0]}" ]; then
        echo "Replaying ${#regressions[@]} earlier failures of $name..."
        "build-fuzz/bin/fuzz_$name" "${regressions[@]}"
    fi
    echo "Fuzzing $name..."
    "build-fuzz/bin/fuzz_$name" -seed=1 -runs=200000 -max_len=4096 -print_final_stats=1 \
        -dict="tests/fuzz/$name.dict" -artifact_prefix="build-fuzz/artifacts/$name-" "$@" \
        "$scratch" "tests/fuzz/corpus/$name"
}

run filterparser "$@"
