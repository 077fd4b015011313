#!/usr/bin/env bash
# Measures which lines and branches of the program the tests run, and fails
# below 100% of either. Builds the program and its tests in TREE, by default
# build-coverage/ (Debug, g++ --coverage, warnings as errors), runs every test, then, on
# x86-64, the determinant's tests under qemu-x86_64 as each older processor
# of emulated_cpus.sh, so that every build of the hot loop and the fallback
# to the plain one run; then reports with gcovr over src/matrix, src/arith
# and src/dialogue, without the tests. Branches that only an exception
# takes are left out: nothing in the program throws. A line that no test
# can reach is marked GCOVR_EXCL_LINE where it stands, with the reason.
# Needs g++ and gcovr, and qemu-x86_64 on x86-64 (Debian: gcovr, qemu-user).
#   bash scripts/coverage.sh [TREE]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/emulated_cpus.sh
build=${1:-build-coverage}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS=--coverage -DDETCHECK_BUILD_BENCHMARK=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# From scratch, so that no notes or counts of an earlier run stay behind.
cmake --build "$build" -j "$(nproc)" --clean-first
find "$build" -name '*.gcda' -delete

# A run under a file size limit cannot write its counts, and libgcov's
# complaint would land on the program's standard error, which the tests
# compare; the counts of the other runs are enough.
export GCOV_ERROR_FILE=/dev/null
ctest --test-dir "$build" --output-on-failure --no-tests=error -j 2

if [ "$(uname -m)" = x86_64 ]; then
  # Side by side, on the two cores; libgcov locks each file as it adds to it.
  # Every run is waited for, whichever fails, and none outlives the script.
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
  for cpu in $EMULATED_CPUS; do
    emulated_cpu "$cpu"
    echo "+ the determinant's tests as $cpu"
    DETCHECK_EXPECTED_VARIANT=$expected_variant qemu-x86_64 -cpu "$qemu_cpu" \
      "$build/detcheck_tests" --gtest_filter='*Determinant*:Dispatch.*' --gtest_brief=1 &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  pids=()  # all ended: their numbers may belong to others now
  [ "$failed" = 0 ] || { echo "coverage.sh: the tests failed on an emulated processor" >&2; exit 1; }
  # qemu cannot run AVX-512: where this processor lacks it too, that build
  # cannot run here, and it is left out, with a word: its file, and its
  # copy of the hot loop's header, whose branches are not all those of the
  # other builds' copies.
  if ! grep -qw avx512f /proc/cpuinfo; then
    echo "coverage: this processor has no AVX-512: its build of the hot loop is left out"
    find "$build" -name 'product_sum_avx512.cc.gc*' -delete
  fi
fi

gcovr --root . --filter 'src/(matrix|arith|dialogue)/' --exclude '.*_test\.cc' \
  --exclude-throw-branches --print-summary \
  --fail-under-line 100 --fail-under-branch 100 "$build"
