#!/usr/bin/env bash
# Builds the program and its tests in build-cpu-CPU/, with warnings as
# errors, and runs every test under qemu-x86_64 as an older x86-64 processor,
# so that determinant() takes the variant of its hot loop that processor has:
#   Nehalem   no AVX:               the plain variant
#   Haswell   AVX2 but no AVX-512:  the AVX2 variant
# The test of the choice itself checks that it is the one named here.
# x86-64 Linux only; needs qemu-x86_64 (Debian: qemu-user).
set -euo pipefail
cd "$(dirname "$0")/.."
cpu=${1:?usage: scripts/cpu_test.sh Nehalem|Haswell}
case $cpu in
  Nehalem) model=Nehalem; expected=PLAIN ;;
  # qemu cannot emulate these system and TSX features of Haswell and warns
  # about each at every start, on the program's standard error.
  Haswell) model=Haswell,-pcid,-x2apic,-tsc-deadline,-invpcid,-hle,-rtm; expected=AVX2 ;;
  *) echo "cpu_test.sh: no such processor here: $cpu" >&2; exit 2 ;;
esac

# Naming the system makes CMake treat the build as a cross build, so that
# the tests, and the program they start, run under the emulator.
build=build-cpu-$cpu
cmake -S . -B "$build" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
  -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-x86_64;-cpu;$model" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build" -j
DETCHECK_EXPECTED_VARIANT=$expected ctest --test-dir "$build" --output-on-failure \
  --no-tests=error -j 2
