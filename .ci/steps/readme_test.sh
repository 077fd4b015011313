#!/usr/bin/env bash
# Runs the README's test line in build/, configured with warnings as errors.
# Then checks that every build of the hot loop that this processor could
# run was made: one that was not skips its test, and here it must not.
set -euo pipefail
cd "$(dirname "$0")/../.."
test_line=$(grep -m 1 -E '^cmake .*ctest' README.md || true)
if [ -z "$test_line" ]; then
  echo "CI: README.md has no test line (a line that starts with cmake and runs ctest)" >&2
  exit 1
fi
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
echo "+ $test_line"
bash -c "$test_line"
if grep 'though this processor could run it' build/Testing/Temporary/LastTest.log; then
  echo "CI: a build of the hot loop that this processor runs was not made" >&2
  exit 1
fi
