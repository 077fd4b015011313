#!/usr/bin/env bash
# Makes the page that runs detcheck in the browser, one HTML file that
# needs nothing beside it, from the program built for WebAssembly
# (cmake/toolchains/wasm32-wasi.cmake):
#   bash web/build.sh BUILD/detcheck.wasm OUT.html [NOTICES]
# NOTICES, if given, goes into the page's comment after the licences: the
# release gives the notices of the libraries linked into the program.
# The module is transformed with Asyncify (Debian: binaryen), so that a read
# can wait for the page; xterm.js and its fit add-on come from node_modules,
# installed by npm from package-lock.json when they are not there; then
# web/bundle.mjs writes it all into the one file.
set -euo pipefail
program=${1:?usage: web/build.sh PROGRAM.wasm OUT.html [NOTICES]}
out=${2:?usage: web/build.sh PROGRAM.wasm OUT.html [NOTICES]}
notices=${3:-}
web=$(cd "$(dirname "$0")" && pwd)
for tool in wasm-opt npm node; do
  command -v "$tool" >/dev/null || { echo "web/build.sh: no $tool (Debian: ${tool/wasm-opt/binaryen})" >&2; exit 1; }
done
top=$(dirname "$web")
if [ ! -f "$top/node_modules/@xterm/xterm/lib/xterm.js" ] || [ ! -f "$top/node_modules/@xterm/addon-fit/lib/addon-fit.js" ]; then
  (cd "$top" && npm ci --omit=dev --no-audit --no-fund)
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Asyncify instruments only what can reach fd_read, the one call that
# waits, so the determinant's loop runs as it was compiled; -O2 then
# optimises the result, keeping the function names (-g) by which the
# hot loop's batch function is checked to be still a call of its own (see
# product_sum_kernel.h); then --strip-debug drops them.
wasm-opt "$program" --asyncify --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read \
  --enable-simd -O2 -g -o "$scratch/named.wasm"
bash "$top/scripts/check_batch_call.sh" "$scratch/named.wasm" >/dev/null
wasm-opt "$scratch/named.wasm" --enable-simd --strip-debug --strip-producers -o "$scratch/detcheck.wasm"
node "$web/bundle.mjs" "$scratch/detcheck.wasm" "$out" ${notices:+"$notices"}
