#!/usr/bin/env bash
# Runs every test of the aarch64 and Windows builds, under emulation.
# aarch64 Linux under qemu-user; for Windows, the unit tests and the
# recorded sessions under Wine. See scripts/cross_test.sh; the trees are
# build-ci/TARGET. The aarch64 program's hardening is checked too
# (scripts/check_hardening.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
for target in aarch64-linux-gnu x86_64-w64-mingw32; do
  echo "+ scripts/cross_test.sh $target build-ci/$target"
  bash scripts/cross_test.sh "$target" "build-ci/$target"
done
bash scripts/check_hardening.sh build-ci/aarch64-linux-gnu
