#!/usr/bin/env bash
# Installs what is missing, builds the optimised sweetfall-server and runs it in the foreground
# (Ctrl-C or SIGTERM stops it). Arguments go to the server; a repeated option wins over the
# defaults here, e.g. scripts/server.sh --port 9000 --bind 0.0.0.0
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target sweetfall-server
exec build/release/server/sweetfall-server \
  --data-dir "${XDG_DATA_HOME:-$HOME/.local/share}/sweetfall-server" --port 8080 "$@"
