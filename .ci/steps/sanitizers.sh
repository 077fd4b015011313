#!/usr/bin/env bash
# Runs every test built by clang++ under AddressSanitizer and UBSan.
# Every build of the hot loop that this processor runs is among them; the
# tree is build-ci/sanitizers.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/sanitizers
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$tree" -j "$(nproc)"
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 2
