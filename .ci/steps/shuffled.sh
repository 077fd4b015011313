#!/usr/bin/env bash
# Runs the unit tests in one process, shuffled, three times over.
# A test must not pass only because of the tests that ran before it. A test
# that leaves SIGPIPE ignored shows as "Broken pipe" from the commands that
# later tests start. The seed, shown, gives the same orders again; give it
# as the first argument to rerun them. The tree is build-ci/default, the
# README's (see readme_test.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/default
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)" --target detcheck detcheck_tests >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shuffle=("$tree/detcheck_tests" --gtest_shuffle --gtest_random_seed="${1:-$((RANDOM % 99999 + 1))}"
  --gtest_repeat=3 --gtest_brief=1)
echo "+ ${shuffle[*]}"
if ! "${shuffle[@]}" > "$log" 2>&1 || grep -q 'Broken pipe' "$log"; then
  cat "$log"
  exit 1
fi
cat "$log"
