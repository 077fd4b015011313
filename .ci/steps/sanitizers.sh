#!/usr/bin/env bash
# Runs every test built by clang++ under AddressSanitizer and UBSan.
# Every build of the hot loop that this processor runs is among them; the
# tree is build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")/../.."
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-sanitize -j "$(nproc)"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j 2
