#!/usr/bin/env bash
# Builds a fuzzer with clang in its own folder (build/fuzz) and runs it: the level-document
# fuzzer, seeded with the shipped and test levels, or with "online" first the online-answer
# fuzzer, seeded with fuzz/online-seeds. Findings land in build/fuzz/ as crash-*/leak-*.
#
#   fuzz/run.sh [online] [seconds]            run for that long (default 180)
#   fuzz/run.sh [online] --replay FILE...     run the given inputs once (to check a fix)
set -euo pipefail
cd "$(dirname "$0")/.."

TARGET=fuzz_level
if [ "${1:-}" = "online" ]; then
  TARGET=fuzz_online_answers
  shift
fi

BUILD=build/fuzz
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSWEETFALL_FUZZ=ON -DSWEETFALL_TESTS=OFF -DSWEETFALL_BENCH=OFF -DSWEETFALL_DESKTOP=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$BUILD" --target "$TARGET" -j2

if [ "${1:-}" = "--replay" ]; then
  shift
  exec "$BUILD/fuzz/$TARGET" "$@"
fi

if [ "$TARGET" = fuzz_online_answers ]; then
  corpus="$BUILD/corpus-online"
  mkdir -p "$corpus"
  cp fuzz/online-seeds/* "$corpus/"
  exec "$BUILD/fuzz/$TARGET" -max_total_time="${1:-180}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/online.dict -artifact_prefix="$BUILD/" -print_final_stats=1 "$corpus"
fi

corpus="$BUILD/corpus"
mkdir -p "$corpus"
for f in content/Levels/*.json; do cp "$f" "$corpus/content-$(basename "$f")"; done
for f in tests/fixtures/levels/Levels/*.json; do cp "$f" "$corpus/fixture-$(basename "$f")"; done
exec "$BUILD/fuzz/fuzz_level" -max_total_time="${1:-180}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/level.dict -artifact_prefix="$BUILD/" -print_final_stats=1 "$corpus"
