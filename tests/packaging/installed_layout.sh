#!/usr/bin/env bash
# The game as `cmake --install` lays it out: the program reads the share/sweetfall/ beside it
# (not the source tree it was built from), the menu entry names a program and an icon that
# are installed, every icon size is the size its folder says, and the metadata points at
# the entry.
# Usage: installed_layout.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
fail() { echo "installed_layout: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component game >/dev/null
unset SWEETFALL_CONTENT
out="$("$prefix/bin/sweetfall" --headless --verbose --frames 1 --data-dir "$tmp/data" 2>&1)" ||
  fail "the installed program failed: $out"
grep -qF "Content from $prefix/share/sweetfall" <<<"$out" ||
  fail "the installed program did not read its installed content: $(grep -i content <<<"$out")"

desktop="$prefix/share/applications/sweetfall.desktop"
program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$prefix/bin/$program" ] || fail "the menu entry starts '$program', which is not installed in bin/"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon '$icon'"
python3 - "$prefix/share/icons/hicolor" "$icon" <<'PY' || fail "icon sizes"
import pathlib, struct, sys
root, name = pathlib.Path(sys.argv[1]), sys.argv[2]
bad = []
for size in (16, 22, 24, 32, 48, 64, 128, 256, 512):
    f = root / f"{size}x{size}" / "apps" / f"{name}.png"
    if not f.is_file():
        bad.append(f"{f} missing")
        continue
    head = f.read_bytes()[:24]
    w, h = struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else (0, 0)
    if (w, h) != (size, size):
        bad.append(f"{f} is {w}x{h}")
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
PY

metainfo="$prefix/share/metainfo/org.sweetfall.game.metainfo.xml"
grep -qF "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metadata does not launch $(basename "$desktop")"
grep -qF "<icon type=\"stock\">$icon</icon>" "$metainfo" || fail "the metadata names another icon than the entry"
[ -f "$prefix/share/doc/sweetfall/copyright" ] || fail "no licence text"
echo "installed_layout: ok"
