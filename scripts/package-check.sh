#!/usr/bin/env bash
# Checks the game's Debian package as a player meets it, on a fresh Debian 12 root filesystem
# made with debootstrap: `apt-get install ./sweetfall_*.deb` (dependencies from the mirror), the
# menu entry and icons in place, one headless game and one start as from the menu (SDL's dummy
# video driver, 120 frames, a screenshot kept in build/package/), a copy of the program without
# its content refused with exit 2, then `apt-get purge`: nothing of the package left, the
# player's saves untouched.
# Needs root and a reachable Debian mirror (DEBIAN_MIRROR, default deb.debian.org).
# Usage: scripts/package-check.sh [PACKAGE.deb]   (default: build/package/sweetfall_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."

deb="${1:-$(ls build/package/sweetfall_*.deb 2>/dev/null | head -n1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "package-check: no package; run scripts/package.sh first" >&2
  exit 2
fi
for tool in debootstrap chroot; do
  command -v "$tool" >/dev/null || { echo "package-check: needs $tool (apt-get install debootstrap)" >&2; exit 2; }
done
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
out="$(cd "$(dirname "$deb")" && pwd)"
root="$(mktemp -d /tmp/sweetfall-root-XXXXXX)"
chmod 0755 "$root"  # its / must be readable by the player and by apt's own user

cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
as_player() { chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/player LANG=C.UTF-8 \
                /usr/sbin/runuser -u player -- "$@"; }

step "debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
  { tail -n 20 "$out/debootstrap.log" >&2; fail "debootstrap (log: $out/debootstrap.log)"; }
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
in_root useradd --create-home --shell /bin/sh player

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
  >"$out/package-check-install.log" 2>&1 ||
  { tail -n 20 "$out/package-check-install.log" >&2; fail "installing the package"; }

step "the menu entry and its icon"
for f in /usr/bin/sweetfall /usr/share/applications/sweetfall.desktop /usr/share/icons/hicolor/scalable/apps/sweetfall.svg \
         /usr/share/icons/hicolor/48x48/apps/sweetfall.png /usr/share/metainfo/org.sweetfall.game.metainfo.xml \
         /usr/share/sweetfall/settings.json /usr/share/sweetfall/Levels/1.json /usr/share/doc/sweetfall/copyright; do
  [ -e "$root$f" ] || fail "$f is not installed"
done
grep -qx 'Categories=Game;LogicGame;' "$root/usr/share/applications/sweetfall.desktop" || fail "the entry is not in the games menu"
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/sweetfall.desktop")"

step "a headless game as the player"
as_player sweetfall --headless --level 1 --seed 1 --autoplay | tee "$out/package-check-run.txt"
grep -q '^result:' "$out/package-check-run.txt" || fail "the headless game printed no result line"

step "started as the menu starts it ($exec_line), 120 frames on SDL's dummy video driver"
# shellcheck disable=SC2086 # the entry's command line, split as a launcher splits it
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/player LANG=C.UTF-8 SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy /usr/sbin/runuser -u player -- $exec_line --frames 120 --screenshot /tmp/menu-start.png ||
  fail "the game did not start from its menu entry"
cp "$root/tmp/menu-start.png" "$out/package-check-screenshot.png"
saves="$root/home/player/.local/share/sweetfall"
[ -f "$saves/prefs.db" ] || fail "no saves in the player's XDG data folder ($saves)"

step "a copy of the program without its content"
cp "$root/usr/bin/sweetfall" "$root/tmp/sweetfall-copy"
set +e
as_player /tmp/sweetfall-copy --headless 2>"$out/package-check-copy.txt"
status=$?
set -e
cat "$out/package-check-copy.txt"
[ "$status" -eq 2 ] || fail "a copied program exited $status, not 2"
grep -q "content folder is missing" "$out/package-check-copy.txt" || fail "a copied program did not say what is missing"

step "apt-get purge sweetfall"
before="$(cd "$saves" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
echo "$before"
files="$(in_root dpkg-query -L sweetfall | sort)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q sweetfall >/dev/null
left=""
while IFS= read -r f; do
  if [ -n "$f" ] && [ -e "$root$f" ] && [ ! -d "$root$f" ]; then left+="$f"$'\n'; fi
done <<<"$files"
[ -z "$left" ] || fail "files left after purge: $left"
[ ! -e "$root/usr/share/sweetfall" ] || fail "/usr/share/sweetfall is left after purge"
after="$(cd "$saves" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
[ "$before" = "$after" ] || fail "the player's saves changed when the package was removed"

echo "package-check: ok (installed, started, refused without content, removed; saves kept; picture: $out/package-check-screenshot.png)"
