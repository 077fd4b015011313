#!/usr/bin/env bash
# Builds detcheck as part of another project, a parent of three lines.
# The parent adds it with add_subdirectory: the parent's build type stays
# its own, whether it names one or not, and so do its install rules and
# packages (detcheck adds none) and its tests (detcheck builds none unless
# asked). The program still builds there and runs a recorded session. With
# no build type, and so no optimisation, detcheck adds no _FORTIFY_SOURCE,
# which needs it; with -O2 in the parent's flags, it does.
set -euo pipefail
cd "$(dirname "$0")/../.."
parent=$(mktemp -d)
trap 'rm -rf "$parent"' EXIT
fail() {
  echo "subproject: $*" >&2
  exit 1
}
printf 'cmake_minimum_required(VERSION 3.20)\nproject(parent CXX)\nadd_subdirectory("%s" detcheck)\n' \
  "$PWD" > "$parent/CMakeLists.txt"

cmake -S "$parent" -B "$parent/unnamed" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
[ "$(grep '^CMAKE_BUILD_TYPE:' "$parent/unnamed/CMakeCache.txt")" = "CMAKE_BUILD_TYPE:STRING=" ] \
  || fail "it set the parent's build type"
cmake -S "$parent" -B "$parent/optimised" -DCMAKE_CXX_FLAGS=-O2 \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
compiles=$(grep -c '"command":' "$parent/unnamed/compile_commands.json")
if grep '"command":' "$parent/unnamed/compile_commands.json" | grep -e '_FORTIFY_SOURCE' -e ' -O'; then
  fail "no build type: a compile above has an -O or _FORTIFY_SOURCE"
fi
[ "$(grep '"command":' "$parent/optimised/compile_commands.json" |
  grep -c -E -e '-D_FORTIFY_SOURCE=[23]')" = "$compiles" ] \
  || fail "no build type, -O2: _FORTIFY_SOURCE missing from a compile"
echo "subproject, no build type: _FORTIFY_SOURCE in none of $compiles compiles, and in all with -O2"
cmake --build "$parent/unnamed" -j "$(nproc)"
bash scripts/check_program.sh "subproject, no build type" "$parent/unnamed/detcheck/detcheck"

cmake -S "$parent" -B "$parent/build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$parent/build" -j "$(nproc)"
bash .ci/steps/symbols.sh "$parent/build"
[ "$(grep '^CMAKE_BUILD_TYPE:' "$parent/build/CMakeCache.txt")" = "CMAKE_BUILD_TYPE:STRING=Debug" ] \
  || fail "it changed the parent's build type"
cmake --install "$parent/build" --prefix "$parent/prefix"
[ -z "$(find "$parent/prefix" -type f 2>/dev/null)" ] || fail "it installed files"
[ ! -e "$parent/build/CPackConfig.cmake" ] || fail "it took over packaging"
[ ! -e "$parent/build/detcheck/detcheck_tests" ] || fail "it built its tests"
bash scripts/check_program.sh "subproject" "$parent/build/detcheck/detcheck"
echo "subproject: the parent's build type and install rules are its own, and the program works"
