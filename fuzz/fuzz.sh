#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and runs each for the given number of
# seconds (default 60), from the recorded sessions as seeds, as many at once
# as there are cores, in TREE (default build-fuzz). New inputs are kept in
# TREE/corpus/; a crash leaves its input in TREE.
#   bash fuzz/fuzz.sh [SECONDS [TREE]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tree=${2:-build-fuzz}

CXX=clang++ cmake -S . -B "$tree" -DDETCHECK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)" --target detcheck_fuzz_dialogue detcheck_fuzz_console detcheck_fuzz_routines

# In batches of as many targets as there are cores, each batch waiting for
# the one before: each target is fuzzed for the full time by a core of its
# own. Each keeps its chatter in TREE/fuzz-TARGET.log, shown when all
# have ended, those that failed last.
fuzz_target() {
  local target=$1 corpus=$tree/corpus/$1
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           "-artifact_prefix=$tree/crash-$target-")
  [ "$target" = dialogue ] && options+=(-dict=fuzz/dialogue_fuzz.dict)
  echo "== fuzzing $target for $seconds s"
  # The fuzzer takes this subshell's place, so that the pid kept for it
  # below is the fuzzer's own, which the trap can stop.
  exec "$tree/detcheck_fuzz_$target" "${options[@]}" "$corpus" tests/sessions
}
targets=(dialogue console routines)
cores=$(nproc)
declare -A status
pids=()
# However this script ends, the fuzzers still running end with it: Ctrl-C
# and kill end it through the EXIT trap too.
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((first = 0; first < ${#targets[@]}; first += cores)); do
  batch=("${targets[@]:first:cores}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_target "$target" > "$tree/fuzz-$target.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    status[${batch[i]}]=0
    wait "${pids[i]}" || status[${batch[i]}]=$?
  done
done
pids=()
failed=()
for target in "${targets[@]}"; do
  if [ "${status[$target]}" = 0 ]; then cat "$tree/fuzz-$target.log"; else failed+=("$target"); fi
done
for target in "${failed[@]}"; do
  tail -n 40 "$tree/fuzz-$target.log"
  echo "fuzz.sh: $target failed (status ${status[$target]}); its input is in $tree/crash-$target-*"
done
[ ${#failed[@]} -eq 0 ]
