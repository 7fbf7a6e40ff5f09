#!/usr/bin/env bash
# Kills autoplayed games at random moments and checks the progress store after each kill:
# the store passes its integrity check, no result, opened level or paid bonus is lost, and no
# star bonus is paid twice or without its level's result. All games share one data folder,
# so later games replay levels that earlier ones may have won.
#
#   scripts/killtest.sh N [program]     N games (default 100); the program defaults to the
#                                       release build, else the dev build
# Prints the counts at the end; exits 1 when any check failed. Needs sqlite3 and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-100}"
program="${2:-}"
if [ -z "$program" ]; then
  for p in build/release/app/sweetfall build/dev/app/sweetfall; do
    if [ -x "$p" ]; then program="$p"; break; fi
  done
fi
[ -x "$program" ] || { echo "killtest: no sweetfall program; build one first" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "killtest: needs sqlite3" >&2; exit 2; }

data="$(mktemp -d /tmp/sweetfall-killtest-XXXXXX)"
trap 'rm -rf "$data"' EXIT
levels=5  # the first levels: short games, and replays of won levels come often

# One line describing the store: integrity, the record and the paid bonus keys, as JSON.
snapshot() {
  local db="$data/prefs.db"
  if [ ! -f "$db" ]; then echo '{"integrity":"ok","record":"","bonus":[]}'; return; fi
  local integrity record bonus
  integrity="$(sqlite3 "$db" 'PRAGMA integrity_check' 2>&1 | tr '\n' ' ')"
  record="$(sqlite3 "$db" "SELECT value FROM prefs WHERE key='GAME_DATA_SAVE'" 2>&1)"
  bonus="$(sqlite3 "$db" "SELECT substr(key, 13) FROM prefs WHERE key LIKE 'bonus_level_%' AND value=1" | tr '\n' ' ')"
  python3 -c 'import json,sys; print(json.dumps({"integrity": sys.argv[1].strip(), "record": sys.argv[2], "bonus": [int(b) for b in sys.argv[3].split()]}))' \
    "$integrity" "$record" "$bonus"
}

# Compares two snapshots around one game of `level`; prints a fault per line, nothing when all holds.
check() {
  python3 - "$1" "$2" "$3" "$4" <<'PY'
import json, sys
before, after, level, settings = json.loads(sys.argv[1]), json.loads(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
conf = json.load(open(settings))
bonus_of = {1: conf["bonus1Star"], 2: conf["bonus2Star"], 3: conf["bonus3Star"]}
faults = []
if after["integrity"] != "ok":
    faults.append("integrity check: " + after["integrity"])
def record(s):
    if not s["record"]:
        return None
    try:
        return json.loads(s["record"])
    except ValueError:
        faults.append("the record does not parse: " + s["record"][:80])
        return None
a, b = record(before), record(after)
if a and not b:
    faults.append("the record is gone")
if a and b:
    stats_a = {r["level_number"]: r for r in a["level_statistics"]}
    stats_b = {r["level_number"]: r for r in b["level_statistics"]}
    for n, r in stats_a.items():
        if n not in stats_b:
            faults.append(f"level {n} lost its result")
        elif stats_b[n]["level_score"] < r["level_score"] or stats_b[n]["level_star"] < r["level_star"]:
            faults.append(f"level {n} went back from {r} to {stats_b[n]}")
    if b["opened_level"] < a["opened_level"]:
        faults.append(f"opened level went back from {a['opened_level']} to {b['opened_level']}")
    lost = set(before["bonus"]) - set(after["bonus"])
    if lost:
        faults.append(f"paid bonus keys lost: {sorted(lost)}")
    new = set(after["bonus"]) - set(before["bonus"])
    paid = b["player_coin"] - a["player_coin"]
    if new - {level}:
        faults.append(f"bonus keys of levels not played: {sorted(new - {level})}")
    if new:
        if level not in stats_b:
            faults.append(f"level {level}'s bonus is marked paid without its result")
        if a["opened_level"] == level and b["opened_level"] < level + 1:
            faults.append(f"level {level}'s bonus is marked paid but the next level is not open")
        if paid not in (0, *bonus_of.values()):
            faults.append(f"paid {paid} coins for one first win")
    elif paid != 0:
        faults.append(f"paid {paid} coins without a first win" + (" (paid twice)" if level in before["bonus"] else ""))
for f in faults:
    print(f)
PY
}

# How long a whole game of each level takes here, so kills fall before, during and after the
# level's end (most of them near it, where the result is written).
declare -a game_ms
for ((l = 1; l <= levels; l++)); do
  start=$(date +%s%N)
  "$program" --headless --autoplay --data-dir "$data/probe" --level "$l" --seed 1 >/dev/null 2>&1 || true
  game_ms[$l]=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "${game_ms[$l]}" -ge 20 ] || game_ms[$l]=20
  rm -rf "$data/probe"
done
echo "killtest: $runs games with $program on $data (levels 1-$levels take ${game_ms[*]} ms)"

killed=0 finished=0 failed=0 wins_paid=0
for ((i = 1; i <= runs; i++)); do
  level=$(( RANDOM % levels + 1 ))
  seed=$(( RANDOM * 32768 + RANDOM ))
  before="$(snapshot)"
  ms=${game_ms[$level]}
  if (( RANDOM % 4 == 0 )); then
    delay_ms=$(( RANDOM % (ms + 1) ))                # anywhere in the game
  else
    delay_ms=$(( ms / 3 + RANDOM % (ms * 2 / 3 + 1) ))  # towards its end, where it saves
  fi
  "$program" --headless --autoplay --data-dir "$data" --level "$level" --seed "$seed" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null || true
  after="$(snapshot)"
  faults="$(check "$before" "$after" "$level" content/settings.json)"
  if [ -n "$faults" ]; then
    failed=$((failed + 1))
    echo "game $i (level $level, seed $seed, killed after ${delay_ms} ms):"
    echo "$faults" | sed 's/^/  /'
  fi
  new_bonus="$(python3 -c 'import json,sys; print(len(set(json.loads(sys.argv[2])["bonus"]) - set(json.loads(sys.argv[1])["bonus"])))' "$before" "$after")"
  wins_paid=$((wins_paid + new_bonus))
  if (( i % 50 == 0 )); then echo "  $i/$runs games: $killed killed, $finished ended by themselves, $failed failed"; fi
done
echo "killtest: $runs games, $killed killed, $finished ended by themselves, $wins_paid first wins paid, $failed with faults"
[ "$failed" -eq 0 ]
