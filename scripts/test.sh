#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test: g++ and clang
# builds with warnings as errors, the whole suite under ASan and UBSan, the
# fuzzers, the Windows build under Wine and the Debian package. Any failure
# ends the run at once. A step that cannot run here (the package's install
# step without root) is named in the last line; with CI=true (CI set to
# anything but false) it fails the run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

jobs="$(nproc)"
export VELTRANE_REQUIRE_COMMA_LOCALE=1
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

current_step="installing what is missing"
step() {
  current_step="$*"
  printf '\n==== %s\n' "$*"
}
# Whatever fails, the last line says where.
report_failure() {
  local status=$?
  ((status == 0)) || echo "FAILED (exit status $status): $current_step" >&2
}
trap report_failure EXIT

skipped=()
# skip WHAT: a step or test that did not run.
skip() {
  echo "SKIPPED: $1" >&2
  skipped+=("$1")
}

# run_tests BUILD_DIR [CTEST_ARGS...]: every test of a build; none may be
# missing, and each one skipped is recorded.
run_tests() {
  local log="$1/ctest.log"
  ctest --test-dir "$1" --no-tests=error "${@:2}" | tee "$log"
  local name
  while read -r name; do
    skip "test $name in $1"
  done < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \((Skipped|Disabled|Not Run)\)$/\1/p' "$log")
}

# build_and_test PRESET: configure, build and run the tests of one preset.
build_and_test() {
  cmake --preset "$1"
  cmake --build "build/$1" -j "$jobs"
  run_tests "build/$1" -j "$jobs" --timeout 600
}

bash scripts/deps.sh test

step "g++: build and test"
build_and_test gcc

step "clang: build and test"
build_and_test clang

step "ASan + UBSan: build and test"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
  build_and_test sanitize

step "fuzzers: replay the committed corpora, then ${VELTRANE_FUZZ_SECONDS:-60} s each"
cmake --preset fuzz
cmake --build build/fuzz -j "$jobs" --target fuzz_run_calculate fuzz_parse_number fuzz_chart fuzz_design fuzz_touchstone
run_tests build/fuzz -R '^fuzz\.replay'
pids=()
for target in run_calculate parse_number chart design touchstone; do
  work="build/fuzz/corpus-$target"
  mkdir -p "$work"
  build/fuzz/fuzz/fuzz_$target -max_total_time="${VELTRANE_FUZZ_SECONDS:-60}" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$target-" "$work" "fuzz/corpus/$target" \
    >"build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done
fuzz_status=0
for pid in "${pids[@]}"; do wait "$pid" || fuzz_status=1; done
if ((fuzz_status)); then
  tail -n 40 build/fuzz/*.log
  echo "a fuzzer found a failure; its input is in build/fuzz/" >&2
  exit 1
fi
for target in run_calculate parse_number chart design touchstone; do
  stats="$(grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' "build/fuzz/$target.log")"
  echo "fuzz_$target: ${stats//$'\n'/ }"
done

step "web page: the core in WebAssembly, tested under Node and in headless Chromium"
build_and_test web
# Size, load time and click-to-paint latency of the page (short run; reports, never fails on time).
/usr/bin/python3 bench/web/page_bench.py build/web/site --runs 3 --changes 20 --report-only

step "Windows: cross-compile veltrane-calc and Veltrane.exe with MinGW-w64, test both under Wine, make the zip and the installer"
export WINEPREFIX="$root/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A throw-away code-signing certificate: the build signs with it as it would with a real one.
signing="$root/build/windows-signing"
mkdir -p "$signing"
openssl req -x509 -newkey rsa:3072 -nodes -keyout "$signing/test.key" -out "$signing/test.crt" -days 2 \
  -subj "/CN=Veltrane Test Signing" -addext extendedKeyUsage=codeSigning 2>/dev/null
export VELTRANE_SIGN_CERT="$signing/test.crt" VELTRANE_SIGN_KEY="$signing/test.key"
cmake --preset windows
cmake --build build/windows -j "$jobs"
wine build/windows/cli/veltrane-calc.exe --version  # creates the Wine prefix once
run_tests build/windows -j "$jobs" --timeout 300
# The window's latency under Wine (short run; reports, never fails on time).
VELTRANE_WINDOW_WINEPREFIX="$root/build/windows/wine-prefix-window" \
  bash tests/win32/run_under_wine.sh 96 build/windows/bench/veltrane_win32_latency_bench.exe \
  build/windows/win32/Veltrane.exe 3 10
cmake -E tar tf build/windows/Veltrane-1.00-win64.zip && msiinfo suminfo build/windows/Veltrane-1.00-win64.msi

step "Debian package (from the g++ release build): build, install, use, remove"
package_status=0
bash tests/package/package_test.sh build/gcc build/gcc/tests/window/close_window || package_status=$?
case "$package_status" in
  0) ;;
  77) skip "the Debian package's install, use and removal (needs root or password-less sudo)" ;;
  *) exit "$package_status" ;;
esac

step "benchmark (short run)"
build/gcc/bench/veltrane_bench --benchmark_min_time=0.1

step "start-up of the window against xlogo (short run)"
bash bench/startup/startup_bench.sh build/gcc/bench/veltrane_startup_bench build/gcc/window/veltrane 5

step "latency of the window: Details… to painted, a change to repainted (short run)"
bash bench/latency/qt_latency_bench.sh build/gcc/bench/veltrane_qt_latency_bench 3 10

echo
if ((${#skipped[@]} == 0)); then
  echo "All tests passed."
  exit 0
fi
list="$(printf '%s; ' "${skipped[@]}")"
list="${list%; }"
if [[ "${CI:-false}" != false ]]; then
  current_step="with CI=true nothing may be skipped, and ${#skipped[@]} skipped: $list"
  exit 1
fi
echo "All tests that ran passed; ${#skipped[@]} skipped: $list."
