#!/usr/bin/env bash
# Runs every test of a build with the plain hot loop alone, in build-ci/plain.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/plain
cmake -S . -B "$tree" -DDETCHECK_VECTOR_VARIANTS=OFF -DDETCHECK_BUILD_BENCHMARK=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)"
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 2
