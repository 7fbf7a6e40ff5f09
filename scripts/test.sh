#!/usr/bin/env bash
# Installs what is missing, validates the menu entry and its metadata, builds everything under
# AddressSanitizer + UBSan and runs every test, then builds the optimised game and benchmarks
# (warnings differ at -O2, and play.sh uses them) and checks every level changed against main
# (scripts/check-levels.sh --changed).
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-desktop.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j"$(nproc)" "$@"
# The server suite once more against a throw-away PostgreSQL, where PostgreSQL is installed.
if [ -x /usr/lib/postgresql/15/bin/initdb ]; then bash scripts/test-pg.sh build/asan; fi
cmake --preset release >/dev/null
cmake --build --preset release
# The tests check a sample of the levels; here every level this branch changed is checked too.
bash scripts/check-levels.sh --changed
