#!/usr/bin/env bash
# Builds the Debian packages in build/package: sweetfall_<version>-1_<arch>.deb (the game, its
# content, menu entry and icons) and, when the server is in the tree, sweetfall-server's.
# A plain optimised build without -Werror (a newer compiler's warning must not stop a packager)
# and without the source tree's content folder compiled in: the package reads its own.
# Usage: scripts/package.sh            (JOBS=N to limit the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSWEETFALL_CONTENT_DIR= -DSWEETFALL_TESTS=OFF -DSWEETFALL_BENCH=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
for deb in "$build"/*.deb; do
  echo "== $deb"
  dpkg-deb --field "$deb" Package Version Architecture Depends
done
