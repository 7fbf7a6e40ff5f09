#!/usr/bin/env bash
# Tunes the generated levels to the difficulty curve and measures how often the bot wins each
# level, writing docs/difficulty.md, docs/difficulty.png and docs/difficulty.tsv.
#   scripts/certify.sh [FIRST LAST] [--measure-only]   (default: levels 1 to 3000)
# Levels from 101 on are regenerated and tuned (tools/levelgen/tuning.json); hand-made levels
# are only measured. Uses every core; the tool shows its progress and the time left.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
first=1
last=3000
if [ $# -ge 2 ] && [[ "$1" =~ ^[0-9]+$ ]] && [[ "$2" =~ ^[0-9]+$ ]]; then
  first="$1"
  last="$2"
  shift 2
fi
cmake --preset release >/dev/null
cmake --build --preset release --target certify >/dev/null
exec python3 tools/levelgen/certify.py --first "$first" --last "$last" "$@"
