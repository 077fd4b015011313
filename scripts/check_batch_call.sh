#!/usr/bin/env bash
# Checks that the hot loop's batch function is still a function of its own
# in a WebAssembly module with its names, called from its caller.
#   bash scripts/check_batch_call.sh MODULE.wasm
# An engine that runs a module first with a quick compiler can move to its
# optimising one only between calls: were binaryen to inline the batch
# function, a 12x12 determinant would be one call, run quickly compiled to
# its end. Needs wasm-dis (Debian: binaryen).
set -euo pipefail
module=${1:?usage: scripts/check_batch_call.sh MODULE.wasm}
text=$(wasm-dis "$module")
if ! grep -q '^ (func \$.*sum_arrangement_batch' <<< "$text"; then
  echo "$module: no function sum_arrangement_batch, or no names to find it by: binaryen inlined it (or the module was stripped)" >&2
  exit 1
fi
if ! grep -q 'call \$.*sum_arrangement_batch' <<< "$text"; then
  echo "$module: sum_arrangement_batch is never called: binaryen inlined it into its caller" >&2
  exit 1
fi
echo "$module: sum_arrangement_batch is a function of its own, and called"
