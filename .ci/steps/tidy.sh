#!/usr/bin/env bash
# Runs clang-tidy on every source, as build/ and build-fuzz/ compile them.
# The checks are those in .clang-tidy: the program, its tests and its
# benchmark as build/ compiles them, and the fuzz targets as build-fuzz/
# does (configured here as fuzz/fuzz.sh configures them). Any finding
# fails; the log is shown only then.
set -euo pipefail
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
CXX=clang++ cmake -S . -B build-fuzz -DDETCHECK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
tidy() {
  local tidy=(run-clang-tidy -p "$1" -quiet "$2")
  echo "+ ${tidy[*]}"
  "${tidy[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
}
tidy build '/(src|benchmark)/.*[.]cc$'
tidy build-fuzz '/fuzz/.*[.]cc$'
echo "clang-tidy: no finding"
