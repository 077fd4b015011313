#!/usr/bin/env bash
# Runs every case of the benchmark once or twice (--brief).
# So that no case can stop working unseen; the tree is build-ci/default, the
# README's (see readme_test.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/default
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)" --target detcheck_benchmark >/dev/null
echo "+ $tree/detcheck_benchmark --brief"
"$tree/detcheck_benchmark" --brief
