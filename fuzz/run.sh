#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own folder (build/fuzz) and runs each in turn,
# seeded with fuzz/corpus/<target> (and, for the level parser, the shipped and test levels).
# Findings land in build/fuzz/<target>/ as crash-*/leak-*/timeout-*.
#
#   fuzz/run.sh [seconds]                 every target for that long each (default 180)
#   fuzz/run.sh --only TARGET [seconds]   one target: fuzz_level, fuzz_level_checks,
#                                         fuzz_progress_record, fuzz_scenario or
#                                         fuzz_online_answers
#   fuzz/run.sh --replay TARGET FILE...   run the given inputs once (to check a fix)
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(fuzz_level fuzz_level_checks fuzz_progress_record fuzz_scenario fuzz_online_answers)
BUILD=build/fuzz
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSWEETFALL_FUZZ=ON -DSWEETFALL_TESTS=OFF -DSWEETFALL_BENCH=OFF -DSWEETFALL_DESKTOP=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

if [ "${1:-}" = "--replay" ]; then
  target="$2"
  shift 2
  cmake --build "$BUILD" --target "$target" -j2
  exec "$BUILD/fuzz/$target" "$@"
fi
if [ "${1:-}" = "--only" ]; then
  TARGETS=("$2")
  shift 2
fi
seconds="${1:-180}"
cmake --build "$BUILD" --target "${TARGETS[@]}" -j2

for target in "${TARGETS[@]}"; do
  name="${target#fuzz_}"
  out="$BUILD/$target"
  corpus="$out/corpus"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then cp fuzz/corpus/"$name"/* "$corpus/"; fi
  extra=()
  if [ "$target" = fuzz_level ]; then
    for f in content/Levels/*.json; do cp "$f" "$corpus/content-$(basename "$f")"; done
    for f in tests/fixtures/levels/Levels/*.json; do cp "$f" "$corpus/fixture-$(basename "$f")"; done
    extra=(-dict=fuzz/level.dict -max_len=65536)
  elif [ "$target" = fuzz_online_answers ]; then
    extra=(-dict=fuzz/online.dict -max_len=65536)
  elif [ "$target" = fuzz_progress_record ]; then
    extra=(-max_len=65536)
  else
    extra=(-max_len=8192)
  fi
  echo "== $target for ${seconds}s"
  "$BUILD/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
    -artifact_prefix="$out/" -print_final_stats=1 "$corpus"
done
