#!/usr/bin/env bash
# Builds rotamark and starts it with its default sprite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Without a display the program cannot show its window: say so before spending time on a build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "$0: rotamark needs a display (X11 or Wayland), and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  exit 1
fi
bash "$root/scripts/install-deps.sh"
# Only the programs: the tests and benchmarks need the packages that the test command installs.
cmake -S "$root" -B "$root/build" -G Ninja -DROTAMARK_TESTS=OFF -DROTAMARK_BENCH=OFF >/dev/null
cmake --build "$root/build" --target rotamark spinmark
cd "$root/build/bin"
exec ./rotamark
