#!/usr/bin/env bash
# Builds for WASI as documented, runs the sessions under Node, tests the page in three engines, and times it.
# doc/building.md's WebAssembly build and doc/web.md's line that makes
# the page run as written, but in build-ci/wasm and with warnings as
# errors: so every recorded session is run by the module
# under Node's WASI and checked as recorded, with its exit status. The
# page's line editor is tested under Node. Then the page's size is shown
# (and gzipped, as a server may send it), and it is tested opened from the
# disk in Chromium, Firefox and WebKit; its screenshots, on a desktop and
# on a phone upright and on its side, each at the device's scale, are left
# in build-ci/wasm as page.png, page-phone.png and
# page-phone-landscape.png, the pictures in doc/. Last, the WebAssembly
# benchmark runs once, under Node and in the three engines, and prints its
# tables; it asserts nothing about time.
set -euo pipefail
cd "$(dirname "$0")/../.."
tree=build-ci/wasm
page=$tree/detcheck.html

# LINE with the documents' tree, build-wasm, and page, OUT.html, as words
# of their own, made CI's; fails if it names neither.
in_ci_tree() {
  local line
  line=$(sed -E -e "s#(^| )build-wasm( |/|\$)#\\1$tree\\2#g" -e "s#(^| )OUT\\.html( |\$)#\\1$page\\2#g" <<< "$1")
  if [ "$line" = "$1" ]; then
    echo "CI: a documented line names no build-wasm tree: $1" >&2
    exit 1
  fi
  echo "$line"
}

# The first block of code under building.md's heading for WebAssembly,
# and web.md's line that makes the page.
build_lines=$(awk '/^### WebAssembly with WASI$/ { section = 1; next }
  section && /^```$/ { if (block) exit; block = 1; next }
  block { print }' doc/building.md)
page_line=$(grep -m 1 -E '^bash web/build\.sh ' doc/web.md || true)
if [ -z "$build_lines" ] || [ -z "$page_line" ]; then
  echo "CI: doc/building.md has no WebAssembly build, or doc/web.md no line that makes the page" >&2
  exit 1
fi

# Each line's configure gets warnings as errors added at its end.
cmake() {
  if [ "${1:-}" = -S ]; then command cmake "$@" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON; else command cmake "$@"; fi
}
export -f cmake
while read -r line; do
  line=$(in_ci_tree "$line")
  echo "+ $line"
  bash -c "$line"
done <<< "$build_lines"
npm ci --no-audit --no-fund
NODE_OPTIONS=--test-reporter=dot npm test --silent
line=$(in_ci_tree "$page_line")
echo "+ $line"
bash -c "$line"
echo "measure: the WASI module, and the page, in bytes (gzip -9 in brackets)"
for file in "$tree/detcheck.wasm" "$page"; do
  printf '  %-40s %8d (%d)\n' "$file" "$(wc -c < "$file")" "$(gzip -9c "$file" | wc -c)"
done
node web/browser_test.mjs "$page" chromium firefox webkit --screenshots "$tree"
echo "+ node benchmark/wasm_benchmark.mjs $tree $page"
node benchmark/wasm_benchmark.mjs "$tree" "$page"
