#!/usr/bin/env bash
# Runs every case of the benchmark in build/ once or twice (--brief).
# So that no case can stop working unseen.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j "$(nproc)" --target detcheck_benchmark >/dev/null
echo "+ build/detcheck_benchmark --brief"
build/detcheck_benchmark --brief
