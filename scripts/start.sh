#!/usr/bin/env bash
# Builds rotamark and starts it with its default sprite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
# Only the programs: the tests and benchmarks need the packages that the test command installs.
cmake -S "$root" -B "$root/build" -G Ninja -DROTAMARK_TESTS=OFF -DROTAMARK_BENCH=OFF >/dev/null
cmake --build "$root/build" --target rotamark spinmark
cd "$root/build/bin"
exec ./rotamark
