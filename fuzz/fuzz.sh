#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and runs each for the given number of
# seconds (default 60), from the recorded sessions as seeds. New inputs are
# kept in build-fuzz/corpus/; a crash leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CXX=clang++ cmake -S . -B build-fuzz -DDETCHECK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target detcheck_fuzz_dialogue detcheck_fuzz_console detcheck_fuzz_routines

for target in dialogue console routines; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix=build-fuzz/crash-$target-)
  [ "$target" = dialogue ] && options+=(-dict=fuzz/dialogue_fuzz.dict)
  echo "== fuzzing $target for $seconds s"
  build-fuzz/detcheck_fuzz_$target "${options[@]}" "$corpus" tests/sessions
done
