#!/usr/bin/env bash
# Regenerates content/Sounds/*.wav from tools/synth (deterministic: same code, same files).
# Usage: tools/synth/make-sounds.sh [clip names...]   (no names: every clip)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 tools/synth/make_sounds.py content/Sounds "$@"
