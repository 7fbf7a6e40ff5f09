#!/usr/bin/env bash
# Rasterises the menu icon that make_art.py draws (packaging/icons/sweetfall.svg) to the hicolor
# sizes desktops look for, with artview (the game's own SVG loader):
#   packaging/icons/hicolor/<N>x<N>/apps/sweetfall.png
# Usage: tools/art/make_icons.sh [BUILD_DIR]   (default build/dev; artview is built there)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/dev}"
cmake --build "$build" --target artview >/dev/null
for size in 16 22 24 32 48 64 128 256 512; do
  dir="packaging/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  "$build/tools/art/artview" icon packaging/icons/sweetfall.svg "$dir/sweetfall.png" "$size"
done
