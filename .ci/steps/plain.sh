#!/usr/bin/env bash
# Runs every test of a build with the plain hot loop alone, in build-plain/.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-plain -DDETCHECK_VECTOR_VARIANTS=OFF -DDETCHECK_BUILD_BENCHMARK=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-plain -j "$(nproc)"
ctest --test-dir build-plain --output-on-failure --no-tests=error -j 2
