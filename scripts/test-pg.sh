#!/usr/bin/env bash
# Runs the server tests against PostgreSQL: starts a throw-away cluster on a free loopback port
# in a temporary directory, runs the suite with SWEETFALL_TEST_PG pointing at it, and removes
# the cluster again, whatever the outcome.
#   scripts/test-pg.sh [BUILD_DIR]     (default build/asan; the tests must be built there)
#   scripts/test-pg.sh --run CMD ...   run CMD instead, e.g. build/release/bench/server_bench
# As root the cluster runs as the user "nobody" (PostgreSQL refuses to run as root).
set -euo pipefail
cd "$(dirname "$0")/.."
run=()
if [ "${1:-}" = "--run" ]; then
  shift
  run=("$@")
  BUILD_DIR=build/release
else
  BUILD_DIR="${1:-build/asan}"
fi
TEST_BIN="$BUILD_DIR/tests/server/test_server"
PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"

if [ ! -x "$PG_BIN/initdb" ] || [ ! -x "$PG_BIN/pg_ctl" ]; then
  echo "test-pg: no PostgreSQL in $PG_BIN (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [ ${#run[@]} -eq 0 ] && [ ! -x "$TEST_BIN" ]; then
  echo "test-pg: $TEST_BIN is not built (cmake --build --preset ${BUILD_DIR#build/})" >&2
  exit 1
fi

work="$(mktemp -d /tmp/sweetfall-pg-XXXXXX)"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work"
  as_pg=(runuser -u nobody --)
fi
pg_user="$("${as_pg[@]}" id -un)"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

cleanup() {
  "${as_pg[@]}" "$PG_BIN/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Trust on loopback only: the cluster lives for this run and listens on nothing else.
if ! "${as_pg[@]}" "$PG_BIN/initdb" -D "$work/data" -U "$pg_user" --auth=trust -E UTF8 >"$work/initdb.log" 2>&1; then
  echo "test-pg: initdb failed:" >&2
  cat "$work/initdb.log" >&2
  exit 1
fi
if ! "${as_pg[@]}" "$PG_BIN/pg_ctl" -D "$work/data" -w -t 30 -l "$work/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $work -c fsync=off" start >/dev/null; then
  echo "test-pg: the cluster did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

url="postgresql://$pg_user@127.0.0.1:$port/postgres"
echo "test-pg: PostgreSQL on 127.0.0.1:$port"
if [ ${#run[@]} -gt 0 ]; then
  SWEETFALL_TEST_PG="$url" "${run[@]}"
else
  SWEETFALL_TEST_PG="$url" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" "$TEST_BIN"
fi
