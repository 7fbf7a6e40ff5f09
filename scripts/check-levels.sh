#!/usr/bin/env bash
# Checks level documents with levelcheck (the game's loader and content rules) and Tiled's own
# renderer (tmxrasterizer), on every core.
#   scripts/check-levels.sh                 # every level of content/Levels
#   scripts/check-levels.sh --changed [REV] # the levels changed since REV (default: origin/main or main)
#   scripts/check-levels.sh FILE.json ...   # particular files
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target levelcheck >/dev/null
check=build/release/tools/levelcheck/levelcheck

files=()
if [ "${1:-}" = "--changed" ]; then
  base="${2:-}"
  if [ -z "$base" ]; then
    base=$(git rev-parse -q --verify origin/main || git rev-parse -q --verify main || true)
  fi
  if [ -z "$base" ]; then
    echo "no main branch to compare with: no levels to check"
    exit 0
  fi
  base=$(git merge-base "$base" HEAD)
  while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git diff --name-only "$base" -- 'content/Levels/*.json'; git ls-files --others --exclude-standard -- 'content/Levels/*.json')
  if [ ${#files[@]} -eq 0 ]; then
    echo "no level changed since $base"
    exit 0
  fi
elif [ $# -gt 0 ]; then
  files=("$@")
else
  files=(content/Levels/*.json)
fi

jobs=$(nproc)
total=${#files[@]}
echo "checking $total level documents on $jobs cores"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Batches of 25 per levelcheck run; each finished document prints one line, counted here.
printf '%s\n' "${files[@]}" | xargs -d '\n' -n 25 -P "$jobs" "$check" >"$log" 2>&1 &
runner=$!
while kill -0 "$runner" 2>/dev/null; do
  done_count=$(grep -c '^\[' "$log" || true)
  printf '\r%d/%d checked' "$done_count" "$total"
  sleep 1
done
status=0
wait "$runner" || status=$?
printf '\r%d/%d checked\n' "$(grep -c '^\[' "$log" || true)" "$total"
if grep -q 'FAILED' "$log"; then
  grep -A8 'FAILED' "$log" | grep -v '^--$' | grep -v ': ok' || true
fi
failed=$(grep -c 'FAILED' "$log" || true)
echo "$total level documents checked, $failed with problems"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
