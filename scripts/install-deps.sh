#!/usr/bin/env bash
# Installs the Debian packages that building and running the programs need, only those that are
# missing; with --package also the packaging tools (CPack's Debian generator needs dpkg-dev and
# file, the package is checked with lintian); with --tests those and what the tests, benchmarks
# and fuzzing need, and the npm packages of the engine tests.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-shm0-dev libxkbcommon-dev libxkbcommon-x11-dev
  libdeflate-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev libwebp-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev python3 python3-pil
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils openbox fonts-dejavu-core valgrind
  appstream desktop-file-utils man-db fonts-dejavu-extra fonts-wine
  chromium godot3-server
)
package_packages=(dpkg-dev file lintian)
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}" "${package_packages[@]}") ;;
  --package) packages+=("${package_packages[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests | --package]" >&2; exit 2 ;;
esac
# The engine tests run Node.js with its npm: Debian's, unless another one is installed already.
if [ "${1:-}" = --tests ] && ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The engine tests' npm packages (Phaser, PixiJS, playwright-core), as pinned by their package-lock.json,
# into tests/engines/node_modules; fetched again only when that lock file changes.
if [ "${1:-}" = --tests ]; then
  engines="$(cd "$(dirname "$0")/../tests/engines" && pwd)"
  if ! cmp -s "$engines/package-lock.json" "$engines/node_modules/.installed-lock.json"; then
    npm ci --prefix "$engines" --no-audit --no-fund
    cp "$engines/package-lock.json" "$engines/node_modules/.installed-lock.json"
  fi
fi
