#!/usr/bin/env bash
# How often the autoplay bot wins a level: builds the optimised winrate tool and plays the
# level once per seed. Usage: scripts/winrate.sh [LEVEL] [SEEDS]   (defaults: level 1, 20 seeds)
set -euo pipefail
cd "$(dirname "$0")/.."
level="${1:-1}"
seeds="${2:-20}"
cmake --preset release >/dev/null
cmake --build --preset release --target winrate >/dev/null
exec ./build/release/tools/winrate/winrate --level "$level" --seeds "$seeds"
