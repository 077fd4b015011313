#!/usr/bin/env bash
# Cross-builds the program and its tests for TARGET (aarch64-linux-gnu or
# x86_64-w64-mingw32) in TREE (by default build-TARGET/), with warnings as
# errors, and runs the tests under the target's emulator: qemu-user or
# Wine. GoogleTest is first built for the target from Debian's source,
# /usr/src/googletest, in build-googletest-TARGET beside TREE.
#   bash scripts/cross_test.sh aarch64-linux-gnu|x86_64-w64-mingw32 [TREE]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/cross_test.sh aarch64-linux-gnu|x86_64-w64-mingw32 [TREE]}
tree=${2:-build-$target}
toolchain=$PWD/cmake/toolchains/$target.cmake
[ -f "$toolchain" ] || { echo "cross_test.sh: no toolchain file $toolchain" >&2; exit 2; }
export WINEDEBUG=-all

mkdir -p "$(dirname "$tree")"
gtest=$(cd "$(dirname "$tree")" && pwd)/build-googletest-$target
if [ ! -f "$gtest/installed/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$gtest" -j "$(nproc)" >/dev/null
  cmake --install "$gtest" --prefix "$gtest/installed" >/dev/null
fi

cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$gtest/installed/lib/cmake/GTest" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$tree" -j "$(nproc)"

if [[ $target == *mingw* ]]; then
  # Wine's server stays up for the whole run, because one that stops when
  # its last program ends refuses a program starting at that moment; if this
  # script started it, it stops it at the end. The server needs Wine's
  # configuration directory (its prefix): on a new machine, that is made
  # first, and the server that made it is let go. wineboot then brings the
  # configuration up to date, once, before the tests.
  if [ ! -d "${WINEPREFIX:-$HOME/.wine}" ]; then
    wineboot --init
    wineserver --wait
  fi
  if wineserver --persistent; then trap 'wineserver --kill' EXIT; fi
  wineboot --init
fi
# Under qemu-user, /proc/cpuinfo lists the host's processor, not the one
# emulated, so the tests are told which build of the hot loop to expect:
# for aarch64 there is only the plain one. Wine runs on the host's own.
if [[ $target == aarch64* ]]; then export DETCHECK_EXPECTED_VARIANT=PLAIN; fi
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 2
