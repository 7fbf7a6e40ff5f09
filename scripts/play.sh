#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sweetfall
exec ./build/release/app/sweetfall "$@"
