#!/usr/bin/env bash
# Runs every test under qemu-x86_64 as each older x86-64 processor.
# determinant() must take the plain build of its hot loop on Nehalem and
# the AVX2 build on Haswell, as it takes the widest one here, in the usual
# build and in a static one (-DDETCHECK_STATIC=ON), in build-ci/cpu and
# build-ci/cpu-static. Elsewhere than on x86-64 there is nothing to do.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(uname -m)" != x86_64 ]; then
  echo "cpus: not an x86-64 machine; nothing to do"
  exit 0
fi
source scripts/emulated_cpus.sh
for cpu in $EMULATED_CPUS; do
  echo "+ scripts/cpu_test.sh $cpu build-ci/cpu"
  bash scripts/cpu_test.sh "$cpu" build-ci/cpu
  echo "+ scripts/cpu_test.sh --static $cpu build-ci/cpu-static"
  bash scripts/cpu_test.sh --static "$cpu" build-ci/cpu-static
done
