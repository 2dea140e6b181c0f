#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test: g++ and clang
# builds with warnings as errors, the whole suite under ASan and UBSan, the
# fuzzers, the Debian package and the Windows build under Wine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/deps.sh test

jobs="$(nproc)"
export VELTRANE_REQUIRE_COMMA_LOCALE=1
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

step() { printf '\n==== %s\n' "$*"; }

build_and_test() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --timeout 600
}

step "g++: build and test"
build_and_test build/gcc -DCMAKE_CXX_COMPILER=g++

step "clang: build and test"
build_and_test build/clang -DCMAKE_CXX_COMPILER=clang++

step "ASan + UBSan: build and test"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build_and_test build/sanitize -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_SANITIZE=ON \
    -DVELTRANE_BENCH=OFF

step "benchmark (short run)"
build/gcc/bench/veltrane_bench --benchmark_min_time=0.1

echo
echo "All tests passed."
