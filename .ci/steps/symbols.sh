#!/usr/bin/env bash
# Checks that each build of the hot loop exports its entry point alone.
#   bash .ci/steps/symbols.sh [BUILD_TREE]
# With no tree given, configures and builds build-ci/default, the README's
# tree (see readme_test.sh). Each build of the hot loop, product_sum_NAME,
# may export nothing but product_sum_NAME: a helper of theirs with external
# linkage could be taken by the linker from a build for another
# instruction set. The builds found must be those the tree was configured
# with: the plain one alone on aarch64 or with -DDETCHECK_VECTOR_VARIANTS=OFF,
# and the AVX2 and AVX-512 ones beside it on x86-64.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-}
if [ -z "$dir" ]; then
  dir=build-ci/default
  cmake -S . -B "$dir" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target detcheck_core >/dev/null
fi
configured=$(sed -n 's/^DETCHECK_HOT_LOOP_BUILDS:INTERNAL=//p' "$dir/CMakeCache.txt" | tr ';' '\n' | sort)
[ -n "$configured" ] || { echo "$dir: CMakeCache.txt names no build of the hot loop" >&2; exit 1; }
found=()
for object in $(find "$dir" -path '*detcheck_core.dir*' -name 'product_sum_*.o' | sort); do
  name=$(basename "$object" .cc.o)
  exported=$(nm -g --defined-only -C "$object" | awk '{ sub(/\(.*/, "", $3); print $3 }' |
    grep -vx -e "$name" || true)
  [ -z "$exported" ] || { echo "$object exports: ${exported//$'\n'/ }" >&2; exit 1; }
  found+=("${name#product_sum_}")
done
made=$(printf '%s\n' "${found[@]}" | sort)
[ "$made" = "$configured" ] ||
  { echo "$dir: builds of the hot loop made: ${made//$'\n'/ }; configured: ${configured//$'\n'/ }" >&2; exit 1; }
echo "$dir: each build of the hot loop (${configured//$'\n'/ }) exports its entry point alone"
