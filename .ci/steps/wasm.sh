#!/usr/bin/env bash
# Builds for WASI, runs the sessions under Node, and tests the page in three engines.
# Every recorded session is run by the module under Node's WASI and checked
# as recorded, with its exit status. The page's line editor is tested under
# Node. Then the page is made from the module, its size is shown (and
# gzipped, as a server may send it), and it is tested opened from the disk
# in Chromium, Firefox and WebKit; its screenshots after a 3x3 pass, on a
# desktop and on a phone, are left in build-wasm32-wasi/page.png and
# page-phone.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-wasm32-wasi
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-wasi.cmake \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j 2
(cd web && npm ci --no-audit --no-fund)
node --test --test-reporter=dot web/line_editor_test.js
page=$build/detcheck.html
bash web/build.sh "$build/detcheck.wasm" "$page"
echo "measure: the WASI module, and the page, in bytes (gzip -9 in brackets)"
for file in "$build/detcheck.wasm" "$page"; do
  printf '  %-40s %8d (%d)\n' "$file" "$(wc -c < "$file")" "$(gzip -9c "$file" | wc -c)"
done
node web/browser_test.mjs "$page" chromium firefox webkit --screenshots "$build"
