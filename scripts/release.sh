#!/usr/bin/env bash
# Makes the release of the commit checked out here, in OUTDIR: the source
# archive, the Debian packages for amd64 and arm64, the RPM packages for
# x86_64 and aarch64, the Windows zip, the WebAssembly module for WASI, the
# zip of the page that runs it in the browser, and SHA256SUMS over them all. Every
# package is built from the source archive itself, in a scratch directory,
# and checked by lintian or rpmlint. Run on x86-64 Debian (or Ubuntu) with
# the tools it names when one is missing.
#   bash scripts/release.sh OUTDIR
# Two runs on one commit make the same files, byte for byte, wherever and
# whenever they run: every time stamped in them is SOURCE_DATE_EPOCH where
# that is set, else the time of the commit.
set -euo pipefail
out=${1:?usage: scripts/release.sh OUTDIR}
cd "$(dirname "$0")/.."
export LC_ALL=C
umask 022

# Every tool the release needs, with the Debian package that has it: all
# are looked for first, so that one message names every one missing.
missing=()
need() {
  command -v "$1" >/dev/null || missing+=("$1 (Debian: $2)")
}
need git git
need cmake cmake
need g++ g++
need gzip gzip
need file file
need dpkg-shlibdeps dpkg-dev
need lintian lintian
need rpmbuild rpm
need rpmlint rpmlint
need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need clang clang
need wasm-opt binaryen
need npm npm
need zip zip
# clang's own libraries and linker for WebAssembly, which only a test link shows.
if command -v clang >/dev/null; then
  clang_major=$(clang -dumpversion | cut -d . -f 1)
  echo 'int main() {}' | clang++ --target=wasm32-wasi -x c++ - -o /dev/null 2>/dev/null ||
    missing+=("clang++ --target=wasm32-wasi (Debian: lld-$clang_major wasi-libc libc++-$clang_major-dev-wasm32 libc++abi-$clang_major-dev-wasm32 libclang-rt-$clang_major-dev-wasm32)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "release.sh: no release made; missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
if [ "$(uname -s)-$(uname -m)" != Linux-x86_64 ]; then
  echo "release.sh: no release made; it runs on x86-64 Linux, not $(uname -s) $(uname -m)" >&2
  exit 1
fi
# A release is of a commit: changes not committed would be left out unseen.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: no release made; this checkout has changes not committed" >&2
  exit 1
fi
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "release.sh: no release made; $out is not empty" >&2
  exit 1
fi

version=$(sed -n 's/^project(detcheck VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
jobs=$(nproc)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source: the commit's files alone, as git archives them (each file
# with the commit's time), gzipped with no name or time of its own.
source=detcheck-$version
echo "+ $source.tar.gz"
git -c tar.umask=0022 archive --format=tar --prefix="$source/" HEAD | gzip -9n > "$work/$source.tar.gz"
tar -xzf "$work/$source.tar.gz" -C "$work"

# Builds the program alone from the source archive for one platform, with
# the cmake options given, and packs it with each CPack generator named.
# NAME is the build's directory in the scratch directory.
package() {
  local name=$1 generators=$2
  shift 2
  local log=$work/$name.log
  echo "+ $name: ${generators:-the program alone}"
  if ! {
    cmake -S "$work/$source" -B "$work/$name" -DBUILD_TESTING=OFF \
      -DDETCHECK_BUILD_BENCHMARK=OFF "$@" &&
      cmake --build "$work/$name" -j "$jobs" &&
      for generator in $generators; do
        (cd "$work/$name" && cpack -G "$generator") || exit 1
      done
  } > "$log" 2>&1; then
    cat "$log"
    echo "release.sh: no release made; the $name build failed" >&2
    exit 1
  fi
}
toolchains=$work/$source/cmake/toolchains
package linux "DEB RPM"
package aarch64 "DEB RPM" -DCMAKE_TOOLCHAIN_FILE="$toolchains/aarch64-linux-gnu.cmake"
package windows ZIP -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake"
package wasm "" -DCMAKE_TOOLCHAIN_FILE="$toolchains/wasm32-wasi.cmake"
debs=("$work/linux/detcheck_${version}_amd64.deb" "$work/aarch64/detcheck_${version}_arm64.deb")
rpms=("$work/linux/detcheck-$version-1.x86_64.rpm" "$work/aarch64/detcheck-$version-1.aarch64.rpm")

# The packages as a distribution would check them. lintian finds no error
# and no warning, and shows its info tags; rpmlint finds nothing but the
# missing signature, since signing is the distributor's step.
for deb in "${debs[@]}"; do
  echo "+ lintian --pedantic --display-info $(basename "$deb")"
  TMPDIR=$work lintian --pedantic --display-info --fail-on error,warning "$deb"
done
for rpm in "${rpms[@]}"; do
  echo "+ rpmlint $(basename "$rpm")"
  rpmlint -c packaging/rpm/rpmlint.toml "$rpm" > "$work/rpmlint.log" || true
  cat "$work/rpmlint.log"
  if grep -E ': [EW]: ' "$work/rpmlint.log" | grep -v -E ': E: no-signature$'; then
    echo "release.sh: rpmlint finds fault with $(basename "$rpm")" >&2
    exit 1
  fi
done

# The module for WASI runtimes without its function names and the names of
# the tools that built it, as the packages' programs are stripped; and the
# page made from it, zipped in a folder of its own, its files in a fixed
# order, each stamped SOURCE_DATE_EPOCH in UTC (a zip's times are in the
# local time of whoever made it) and with no other time: zip -X leaves out
# the times of last access and change that cmake -E tar would add.
wasm=detcheck-$version-wasm32-wasi.wasm
web=detcheck-$version-web
echo "+ $wasm, $web.zip"
if ! {
  wasm-opt "$work/wasm/detcheck.wasm" --enable-simd --strip-debug --strip-producers -o "$work/$wasm" &&
    bash "$work/$source/web/build.sh" "$work/wasm/detcheck.wasm" "$work/$web" &&
    (cd "$work" && find "$web" -type f | sort > web.list &&
      xargs touch -d "@$SOURCE_DATE_EPOCH" < web.list &&
      xargs env TZ=UTC zip -X -D -9 -q "$web.zip" < web.list)
} > "$work/web.log" 2>&1; then
  cat "$work/web.log"
  echo "release.sh: no release made; the page's build failed" >&2
  exit 1
fi

# Only a release whose every part was made and passed its check reaches OUTDIR.
cp "$work/$source.tar.gz" "${debs[@]}" "${rpms[@]}" "$work/windows/detcheck-$version-win64.zip" \
  "$work/$wasm" "$work/$web.zip" "$out/"
(cd "$out" && sha256sum -- *.tar.gz *.deb *.rpm *.zip *.wasm > SHA256SUMS)
echo "+ $out"
cat "$out/SHA256SUMS"
