#!/usr/bin/env bash
# Runs the unit tests of build/ in one process, shuffled, three times over.
# A test must not pass only because of the tests that ran before it. A test
# that leaves SIGPIPE ignored shows as "Broken pipe" from the commands that
# later tests start. The seed, shown, gives the same orders again; give it
# as the first argument to rerun them.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j "$(nproc)" --target detcheck detcheck_tests >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shuffle=(build/detcheck_tests --gtest_shuffle --gtest_random_seed="${1:-$((RANDOM % 99999 + 1))}"
  --gtest_repeat=3 --gtest_brief=1)
echo "+ ${shuffle[*]}"
if ! "${shuffle[@]}" > "$log" 2>&1 || grep -q 'Broken pipe' "$log"; then
  cat "$log"
  exit 1
fi
cat "$log"
