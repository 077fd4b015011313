#!/usr/bin/env bash
# Runs clang-tidy on every source, as the usual and the fuzzing builds compile them.
# The checks are those in .clang-tidy: the program, its tests and its
# benchmark as the usual build compiles them (configured in
# build-ci/tidy), and the fuzz targets as the fuzzing build does
# (configured in build-ci/tidy-fuzz as fuzz/fuzz.sh configures its tree).
# Nothing is built. Any finding fails; the log is shown only then.
set -euo pipefail
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B build-ci/tidy -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
CXX=clang++ cmake -S . -B build-ci/tidy-fuzz -DDETCHECK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
tidy() {
  local tidy=(run-clang-tidy -p "$1" -quiet "$2")
  echo "+ ${tidy[*]}"
  "${tidy[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
}
tidy build-ci/tidy '/(src|benchmark)/.*[.]cc$'
tidy build-ci/tidy-fuzz '/fuzz/.*[.]cc$'
echo "clang-tidy: no finding"
