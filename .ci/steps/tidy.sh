#!/usr/bin/env bash
# Runs clang-tidy on every source, as the usual and the fuzzing builds compile them.
# The checks are those in .clang-tidy: the program, its tests and its
# benchmark as the usual build compiles them (in build-ci/default, the
# README's tree, see readme_test.sh), and the fuzz targets as the fuzzing
# build does (in build-ci/fuzz, configured as fuzz/fuzz.sh configures it).
# Nothing is built here. Any finding fails; the log is shown only then.
set -euo pipefail
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B build-ci/default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
CXX=clang++ cmake -S . -B build-ci/fuzz -DDETCHECK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
tidy() {
  local tidy=(run-clang-tidy -p "$1" -quiet "$2")
  echo "+ ${tidy[*]}"
  "${tidy[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
}
tidy build-ci/default '/(src|benchmark)/.*[.]cc$'
tidy build-ci/fuzz '/fuzz/.*[.]cc$'
echo "clang-tidy: no finding"
