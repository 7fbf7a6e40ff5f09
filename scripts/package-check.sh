#!/usr/bin/env bash
# Checks the game's Debian package as a player meets it, on a fresh Debian 12 root filesystem
# made with debootstrap: `apt-get install ./sweetfall_*.deb` (dependencies from the mirror), the
# menu entry and icons in place, one headless game and one start as from the menu (SDL's dummy
# video driver, 120 frames, a screenshot kept in build/package/), a copy of the program without
# its content refused with exit 2, then `apt-get purge`: nothing of the package left, the
# player's saves untouched. Then the server's package beside it, when there is one: the unit
# passes systemd-analyze, its own user and data folder, a start and a clean stop, data kept.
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

echo "package-check: game ok (installed, started, refused without content, removed; saves kept; picture: $out/package-check-screenshot.png)"

server="$(ls "$(dirname "$deb")"/sweetfall-server_*.deb 2>/dev/null | head -n1 || true)"
[ -n "$server" ] || exit 0

step "apt-get install ./$(basename "$server") (with systemd, to check the unit)"
cp "$server" "$root/tmp/"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends systemd ./$(basename "$server")" \
  >"$out/package-check-server-install.log" 2>&1 ||
  { tail -n 20 "$out/package-check-server-install.log" >&2; fail "installing the server package"; }
unit=/usr/lib/systemd/system/sweetfall-server.service
[ -f "$root$unit" ] || fail "$unit is not installed"
in_root systemd-analyze verify "$unit" || fail "systemd-analyze verify $unit"

step "its own user, data folder and secret"
user="$(in_root getent passwd sweetfall-server || true)"
echo "$user"
case "$user" in *:/var/lib/sweetfall-server:*) ;; *) fail "no user sweetfall-server with its home in /var/lib/sweetfall-server" ;; esac
owner="$(in_root stat -c '%U %a' /var/lib/sweetfall-server)"
[ "$owner" = "sweetfall-server 750" ] || fail "/var/lib/sweetfall-server is not the service's own ($owner)"
envfile="$root/etc/sweetfall-server/sweetfall-server.env"
[ "$(in_root stat -c '%U %a' /etc/sweetfall-server/sweetfall-server.env)" = "root 600" ] ||
  fail "the server's settings are readable by others"
grep -Eq '^SWEETFALL_strScoreSecretKey=[A-Za-z0-9]{32,}$' "$envfile" || fail "no score secret of its own"

step "the server started as its unit starts it, then stopped with SIGTERM"
exec_start="$(sed -n 's/^ExecStart=//p' "$root$unit" | sed 's/\${SWEETFALL_SERVER_BIND}/127.0.0.1/; s/\${SWEETFALL_SERVER_PORT}/0/')"
uid="$(in_root id -u sweetfall-server)"
gid="$(in_root id -g sweetfall-server)"
# chroot and env exec, so $pid is the server itself.
# shellcheck disable=SC2086 # the unit's command line
chroot --userspec="$uid:$gid" --groups="$gid" "$root" /usr/bin/env -i PATH=/usr/bin:/bin $exec_start \
  >"$out/package-check-server.txt" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q '^listening on' "$out/package-check-server.txt" && break; sleep 0.2; done
cat "$out/package-check-server.txt"
grep -q '^listening on' "$out/package-check-server.txt" || { kill "$pid" 2>/dev/null; fail "the server did not start"; }
kill -TERM "$pid"
wait "$pid" || fail "the server did not stop cleanly on SIGTERM"
data="$(find "$root/var/lib/sweetfall-server" -type f | wc -l)"
[ "$data" -gt 0 ] || fail "the server kept nothing in /var/lib/sweetfall-server"

step "apt-get purge sweetfall-server"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q sweetfall-server >/dev/null
[ ! -e "$root/usr/bin/sweetfall-server" ] || fail "the server program is left"
[ ! -e "$envfile" ] || fail "the generated settings are left after purge"
[ "$(find "$root/var/lib/sweetfall-server" -type f | wc -l)" -eq "$data" ] || fail "the players' data was removed"
echo "package-check: server ok (installed, unit verified, own user, started and stopped; data kept after purge)"
