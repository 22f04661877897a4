#!/usr/bin/env bash
# Builds rotamark and starts it with its default sprite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target rotamark spinmark
cd "$root/build/bin"
exec ./rotamark
