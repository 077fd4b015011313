#!/usr/bin/env bash
# Runs the README's test line in build-ci/default, with warnings as errors.
# The line's build tree, build, is renamed to that one, which is configured
# first: a developer's build/ is left as it was. It is the tree of every
# step that builds with the README's options. Then checks that every
# build of the hot loop that this processor could run was made: one that
# was not skips its test, and here it must not.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/default
test_line=$(grep -m 1 -E '^cmake .*ctest' README.md || true)
if [ -z "$test_line" ]; then
  echo "CI: README.md has no test line (a line that starts with cmake and runs ctest)" >&2
  exit 1
fi
# build as a word of its own: `-B build`, `--build build`, `--test-dir build`.
line=$(sed -E "s#(^| )build( |/|\$)#\\1$tree\\2#g" <<< "$test_line")
if [ "$line" = "$test_line" ]; then
  echo "CI: the README's test line names no build tree called build: $test_line" >&2
  exit 1
fi
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
echo "+ $line"
bash -c "$line"
if grep 'though this processor could run it' "$tree/Testing/Temporary/LastTest.log"; then
  echo "CI: a build of the hot loop that this processor runs was not made" >&2
  exit 1
fi
