#!/usr/bin/env bash
# Checks that no folder includes a layer above its own, then builds everything and runs the whole
# test suite twice: as built, and built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Warnings are errors in both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
python3 "$root/scripts/check_layers.py" "$root"
jobs="$(nproc)"

run_suite() {
  local build="$1"; shift
  cmake -S "$root" -B "$build" -G Ninja -DROTAMARK_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
}

run_suite "$root/build"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite "$root/build-sanitize" -DROTAMARK_SANITIZE=ON -DROTAMARK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug

# Fuzzing: the libFuzzer targets, built with clang, each run for its share of about 90 seconds.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DROTAMARK_WERROR=ON -DROTAMARK_FUZZ=ON \
  -DROTAMARK_TESTS=OFF -DROTAMARK_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target fuzz_targets
bash "$root/fuzz/run.sh" "$root/build-fuzz" 90
