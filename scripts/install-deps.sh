#!/usr/bin/env bash
# Installs the Debian packages that building and running the programs need, only those that are
# missing; with --package also the packaging tools (CPack's Debian generator needs dpkg-dev and
# file, the package is checked with lintian); with --tests those and what the tests, benchmarks
# and fuzzing need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-shm0-dev libxkbcommon-dev libxkbcommon-x11-dev
  libdeflate-dev libjpeg62-turbo-dev libgif-dev libimagequant-dev libwebp-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev python3 python3-pil
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils openbox fonts-dejavu-core valgrind
  appstream desktop-file-utils man-db fonts-dejavu-extra fonts-wine
)
package_packages=(dpkg-dev file lintian)
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}" "${package_packages[@]}") ;;
  --package) packages+=("${package_packages[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests | --package]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
