#!/usr/bin/env bash
# Checks that no folder includes a layer above its own, then builds everything and runs the whole
# test suite twice: as built, and built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Warnings are errors in both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests
python3 "$root/scripts/check_layers.py" "$root"
jobs="$(nproc)"

# Configures, builds and tests one configuration of CMakePresets.json.
run_suite() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

cd "$root"
run_suite plain
run_suite sanitize

# Fuzzing: the libFuzzer targets, built with clang, each run for its share of about 90 seconds.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash "$root/fuzz/run.sh" "$root/build-fuzz" 90
