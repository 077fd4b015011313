#!/usr/bin/env bash
# Builds the program and its tests in TREE (by default build-cpu/), with
# warnings as errors,
# and runs every test under qemu-x86_64 as an older x86-64 processor (see
# emulated_cpus.sh), so that determinant() takes the variant of its hot
# loop that processor has. The test of the choice itself checks that it is
# the one named there. With --static, the build is a static one
# (-DDETCHECK_STATIC=ON), by default in build-cpu-static/.
#   bash scripts/cpu_test.sh [--static] Nehalem|Haswell [TREE]
# x86-64 Linux only; needs qemu-x86_64 (Debian: qemu-user).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/emulated_cpus.sh
build="build-cpu"
options=()
if [ "${1:-}" = --static ]; then
  build="build-cpu-static"
  options=(-DDETCHECK_STATIC=ON)
  shift
fi
cpu=${1:?usage: scripts/cpu_test.sh [--static] Nehalem|Haswell [TREE]}
build=${2:-$build}
emulated_cpu "$cpu"

# Naming the system makes CMake treat the build as a cross build, so that
# the tests, and the program they start, run under the emulator. The
# processor is not part of the build: qemu-x86_64 takes it from QEMU_CPU,
# which every emulated process inherits, so that one build serves all.
cmake -S . -B "$build" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
  -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-x86_64 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${options[@]}"
cmake --build "$build" -j "$(nproc)"
QEMU_CPU=$qemu_cpu DETCHECK_EXPECTED_VARIANT=$expected_variant \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j 2
