#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Skips apt entirely when everything is already present, so repeated runs are fast.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libpugixml-dev
  libcpp-httplib-dev libpqxx-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-quicksand
  clang libclang-rt-14-dev clang-format python3
  tiled xvfb xauth x11-utils gnuplot-nox
  desktop-file-utils appstream dpkg-dev debootstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
