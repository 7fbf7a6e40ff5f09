#!/usr/bin/env bash
# Formats every C++ file of the repository with clang-format and the root .clang-format.
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; list the files that differ and exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/install-deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "not formatted: $f"
      bad=1
    fi
  done
  [ "$bad" -eq 0 ] && echo "formatting: all ${#files[@]} files agree with .clang-format"
  exit "$bad"
fi
clang-format -i "${files[@]}"
