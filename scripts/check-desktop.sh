#!/usr/bin/env bash
# The menu entry and the software-centre metadata as desktops read them: desktop-file-validate,
# appstreamcli (offline: CI has no network), and the metadata's newest release is the
# project's version.
set -euo pipefail
cd "$(dirname "$0")/.."
desktop-file-validate packaging/sweetfall.desktop
appstreamcli validate --no-net packaging/org.sweetfall.game.metainfo.xml
version="$(sed -n 's/^project(sweetfall VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
release="$(grep -o '<release version="[^"]*"' packaging/org.sweetfall.game.metainfo.xml | head -n1 | cut -d'"' -f2)"
if [ "$version" != "$release" ]; then
  echo "check-desktop: the metadata's newest release is $release, the project is $version" >&2
  exit 1
fi
