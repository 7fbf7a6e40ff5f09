#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer + UBSan and runs every test.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j"$(nproc)" "$@"
