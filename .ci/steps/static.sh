#!/usr/bin/env bash
# The static builds and their tests.
# The release's static programs are linked with musl: build-ci/musl for
# x86-64 and build-ci/musl-aarch64 for aarch64, with the toolchain files
# and warnings as errors. Each program must be linked statically and be
# hardened as doc/building.md says (scripts/check_hardening.sh), and pass
# the recorded sessions (natively, and under qemu-aarch64): GoogleTest,
# built for glibc, does not link with musl. Then a static build with
# glibc, build-ci/static, whose program and tests are checked the same
# way, and which runs every test (the cpus step runs them as older
# processors). Last, a configure that finds no static C library must
# stop, saying so.
set -euo pipefail
cd "$(dirname "$0")/../.."
for target in x86_64 aarch64; do
  tree=build-ci/musl
  [ "$target" = x86_64 ] || tree=build-ci/musl-$target
  cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target-linux-musl.cmake" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build "$tree" -j "$(nproc)"
  bash scripts/check_static.sh "$target musl program" "$tree/detcheck"
  bash scripts/check_hardening.sh "$tree"
  ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 2
done

tree=build-ci/static
cmake -S . -B "$tree" -DDETCHECK_STATIC=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)"
for program in detcheck detcheck_tests; do
  bash scripts/check_static.sh "$tree/$program" "$tree/$program"
done
bash scripts/check_hardening.sh "$tree"
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 2

# A library directory, searched first, whose C library is the shared one
# alone, beside an empty libc.a.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/lib"
ln -s "$(c++ -print-file-name=libc.so)" "$scratch/lib/libc.so"
ar rc "$scratch/lib/libc.a"
if cmake -S . -B "$scratch/build" -DDETCHECK_STATIC=ON -DCMAKE_EXE_LINKER_FLAGS="-L$scratch/lib" \
  > "$scratch/configure.log" 2>&1; then
  echo "static: a configure with no static C library went on" >&2
  exit 1
fi
grep -q 'cannot link a static program' "$scratch/configure.log" \
  || { cat "$scratch/configure.log" >&2; echo "static: the configure stopped, but did not say why" >&2; exit 1; }
echo "static: with no static C library, configure stops and says so"
