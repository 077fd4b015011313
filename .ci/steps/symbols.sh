#!/usr/bin/env bash
# Checks that each build of the hot loop exports its entry point alone.
#   bash .ci/steps/symbols.sh [BUILD_TREE]   (build/ by default, as built)
# Each build of the hot loop in the tree, product_sum_NAME, may export
# nothing but product_sum_NAME (and the plain build, the tables they all
# share): a helper of theirs with external linkage could be taken by the
# linker from a build for another instruction set.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build}
objects=0
for object in $(find "$dir" -path '*detcheck_core.dir*' -name 'product_sum_*.o' | sort); do
  name=$(basename "$object" .cc.o)
  exported=$(nm -g --defined-only -C "$object" | awk '{ sub(/\(.*/, "", $3); print $3 }' |
    grep -vx -e "$name" -e "$([ "$name" = product_sum_plain ] && echo shared_tables)" || true)
  [ -z "$exported" ] || { echo "$object exports:" $exported >&2; exit 1; }
  objects=$((objects + 1))
done
[ "$objects" -eq 3 ] || { echo "$dir: $objects builds of the hot loop, not 3" >&2; exit 1; }
echo "$dir: each build of the hot loop exports its entry point alone"
