#!/usr/bin/env bash
# Makes the page that runs detcheck in the browser, in OUTDIR, from the
# program built for WebAssembly (cmake/toolchains/wasm32-wasi.cmake):
#   bash web/build.sh BUILD/detcheck.wasm OUTDIR
# The module is transformed with Asyncify (Debian: binaryen), so that a read
# can wait for the page; xterm.js and its fit add-on come from web/node_modules,
# installed by npm from web/package-lock.json when they are not there. OUTDIR
# then holds every file the page needs, and any static file server can serve it.
set -euo pipefail
program=${1:?usage: web/build.sh PROGRAM.wasm OUTDIR}
out=${2:?usage: web/build.sh PROGRAM.wasm OUTDIR}
web=$(cd "$(dirname "$0")" && pwd)
for tool in wasm-opt npm; do
  command -v "$tool" >/dev/null || { echo "web/build.sh: no $tool (Debian: ${tool/wasm-opt/binaryen})" >&2; exit 1; }
done
xterm=$web/node_modules/@xterm/xterm
fit=$web/node_modules/@xterm/addon-fit
if [ ! -f "$xterm/lib/xterm.js" ] || [ ! -f "$fit/lib/addon-fit.js" ]; then
  (cd "$web" && npm ci --omit=dev --no-audit --no-fund)
fi

mkdir -p "$out"
# Asyncify instruments only what can reach fd_read, the one call that
# waits, so the determinant's loop runs as it was compiled; -O2 then
# optimises the result, and --strip-debug drops the function names.
wasm-opt "$program" --asyncify --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read \
  --enable-simd -O2 --strip-debug --strip-producers -o "$out/detcheck.wasm"
cp "$web/index.html" "$web/page.css" "$web/page.js" "$web/line_editor.js" "$web/worker.js" "$out/"
# xterm.js and its fit add-on without the line naming a source map, which
# the page leaves out.
sed "/^\/\/# sourceMappingURL=/d" "$xterm/lib/xterm.js" > "$out/xterm.js"
sed "/^\/\/# sourceMappingURL=/d" "$fit/lib/addon-fit.js" > "$out/addon-fit.js"
cp "$xterm/css/xterm.css" "$out/"
# The licences of what the page holds, and the README it links to.
cp "$web/../LICENSE" "$out/LICENSE.txt"
cp "$xterm/LICENSE" "$out/xterm-LICENSE.txt"
cp "$fit/LICENSE" "$out/addon-fit-LICENSE.txt"
cp "$web/../README.md" "$out/README.txt"
