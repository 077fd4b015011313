#!/usr/bin/env bash
# Makes the release of the commit checked out here, in OUTDIR: the files
# that doc/releasing.md lists (The release), and SHA256SUMS over them all.
# Every package is built from the source archive itself, in a scratch
# directory, and checked by lintian or rpmlint. Run on x86-64 Debian (or
# Ubuntu) with the packages that `bash scripts/packages.sh --apt release`
# names.
#   bash scripts/release.sh OUTDIR
# OUTDIR, relative to the directory it is called from, must be new or
# empty. A step that fails shows its log, the script names the step, says
# "no release made" and exits with status 1, and OUTDIR is left as it was;
# so are the folders on the way to it, any it made taken out again.
# Two runs on one commit with the same versions of the tools make the same
# files, byte for byte, wherever and whenever they run: every time stamped
# in them is SOURCE_DATE_EPOCH where that is set, else the time of the
# commit.
set -euo pipefail
out=${1:?usage: scripts/release.sh OUTDIR}
# OUTDIR is a path as the caller gave it, relative to where it was called.
case $out in
  /*) out_path=$out ;;
  *) out_path=$PWD/$out ;;
esac
cd "$(dirname "$0")/.."
export LC_ALL=C
umask 022

# Stops with one line on standard error, making no release.
reported=no
fail() {
  echo "release.sh: no release made; $*" >&2
  reported=yes
  exit 1
}

# Every Debian package the release needs, as scripts/packages.sh lists
# them, all looked for first, so that one line names every one missing.
if ! missing=$(bash scripts/packages.sh --missing release); then
  fail "missing Debian packages:" $missing "(bash scripts/packages.sh --apt release prints the line that installs them)"
fi
if [ "$(uname -s)-$(uname -m)" != Linux-x86_64 ]; then
  fail "it runs on x86-64 Linux, not $(uname -s) $(uname -m)"
fi
# A release is of a commit: changes not committed would be left out unseen.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  fail "this checkout has changes not committed"
fi
if [ -e "$out_path" ] && [ ! -d "$out_path" ]; then
  fail "$out is not a directory"
fi
if [ -d "$out_path" ] && [ -n "$(ls -A "$out_path")" ]; then
  fail "$out is not empty"
fi

version=$(bash scripts/version.sh) || fail "no version in CMakeLists.txt"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
jobs=$(nproc)
work=$(mktemp -d)
release=$work/release
# The highest folder on the way to OUTDIR that this script made, if any.
made_from=
finished=no
clean_up() {
  local status=$? file dir
  if [ "$finished" = no ]; then
    # Only what this script put in OUTDIR is taken out: it was empty.
    for file in "$release"/*; do
      [ -e "$file" ] && rm -f "$out_path/${file##*/}"
    done
    # So is every folder it made, OUTDIR and those on the way to it.
    if [ -n "$made_from" ]; then
      dir=$out_path
      while :; do
        if [ -d "$dir" ]; then rmdir -- "$dir" 2>/dev/null || break; fi
        [ "$dir" != "$made_from" ] || break
        dir=$(dirname -- "$dir")
      done
    fi
    # Whatever stopped the script, it says that no release was made.
    if [ "$status" -ne 0 ] && [ "$reported" = no ]; then
      echo "release.sh: no release made (status $status)" >&2
    fi
  fi
  rm -rf "$work"
}
trap clean_up EXIT
# OUTDIR is made now, so that one that cannot be made stops the release
# before its builds; a release that stops leaves OUTDIR, and the folders
# on the way to it, as it found them.
if [ ! -d "$out_path" ]; then
  made_from=$out_path
  while [ ! -e "$(dirname -- "$made_from")" ]; do made_from=$(dirname -- "$made_from"); done
  mkdir -p -- "$out_path" || fail "$out cannot be made"
fi

# Runs STEP, a function of this script, with its arguments and with set -e,
# its output kept in a log of its own. If it fails, shows the log and the
# step's name, and stops, making no release. The log stays in $step_log.
steps=0
step() {
  local name=$1 status
  shift
  steps=$((steps + 1))
  step_log=$work/step-$steps.log
  echo "+ $name"
  # A subshell of its own, not a condition of an if, so that set -e holds in
  # it, and an exit in the step ends the step alone.
  set +e
  (set -e; "$@") > "$step_log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    cat "$step_log" >&2
    fail "$name failed (status $status)"
  fi
}

# The source: the commit's files alone, as git archives them (each file
# with the commit's time), gzipped with no name or time of its own.
source=detcheck-$version
make_source() {
  git -c tar.umask=0022 archive --format=tar --prefix="$source/" HEAD | gzip -9n > "$work/$source.tar.gz"
  tar -xzf "$work/$source.tar.gz" -C "$work"
}
step "the source archive" make_source

# Builds the program alone from the source archive, in the scratch
# directory NAME, with the cmake options given.
build() {
  local name=$1
  shift
  cmake -S "$work/$source" -B "$work/$name" -DBUILD_TESTING=OFF -DDETCHECK_BUILD_BENCHMARK=OFF "$@"
  cmake --build "$work/$name" -j "$jobs"
}
# Packs the build in the scratch directory NAME with the CPack GENERATOR.
pack() {
  cd "$work/$1"
  cpack -G "$2"
}
toolchains=$work/$source/cmake/toolchains
step "the build for x86-64 Linux" build linux
step "the build for aarch64 Linux" build aarch64 -DCMAKE_TOOLCHAIN_FILE="$toolchains/aarch64-linux-gnu.cmake"
step "the static build for x86-64 Linux" build x86_64-static -DDETCHECK_STATIC=ON
step "the static build for aarch64 Linux" build aarch64-static -DDETCHECK_STATIC=ON \
  -DCMAKE_TOOLCHAIN_FILE="$toolchains/aarch64-linux-gnu.cmake"
step "the build for Windows" build windows -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake"
step "the build for WASI" build wasm -DCMAKE_TOOLCHAIN_FILE="$toolchains/wasm32-wasi.cmake"
# The hardening of every Linux program, before they are packed.
for name in linux aarch64 x86_64-static aarch64-static; do
  step "the hardening of the $name build" bash scripts/check_hardening.sh "$work/$name"
  cat "$step_log"
done
for name in linux aarch64; do
  for generator in DEB RPM; do
    step "cpack -G $generator in the $name build" pack "$name" "$generator"
  done
done
step "cpack -G ZIP in the windows build" pack windows ZIP
debs=("$work/linux/detcheck_${version}_amd64.deb" "$work/aarch64/detcheck_${version}_arm64.deb")
rpms=("$work/linux/detcheck-$version-1.x86_64.rpm" "$work/aarch64/detcheck-$version-1.aarch64.rpm")

# The packages as a distribution would check them. lintian finds no error
# and no warning, and shows its info tags; rpmlint finds nothing but the
# missing signature, since signing is the distributor's step.
lint_deb() {
  TMPDIR=$work lintian --pedantic --display-info --fail-on error,warning "$1"
}
lint_rpm() {
  rpmlint -c packaging/rpm/rpmlint.toml "$1" > "$work/rpmlint.log" || true
  cat "$work/rpmlint.log"
  ! grep -E ': [EW]: ' "$work/rpmlint.log" | grep -v -E ': E: no-signature$'
}
for deb in "${debs[@]}"; do
  step "lintian --pedantic --display-info $(basename "$deb")" lint_deb "$deb"
  cat "$step_log"
done
for rpm in "${rpms[@]}"; do
  step "rpmlint $(basename "$rpm")" lint_rpm "$rpm"
  cat "$step_log"
done

# Each static program in a folder of its own, gzipped in a tar as ripgrep's
# and fd's are: the program, stripped as the packages' are, its manual
# page, the README and the licence. Each file in the tar is owned by root,
# stamped SOURCE_DATE_EPOCH and mode 644 (the program 755), in name order.
tar_static() {
  local arch=$1 folder=detcheck-$version-$1-linux
  cmake --install "$work/$arch-static" --prefix "$work/$arch-installed" --strip
  mkdir "$work/$folder"
  cp -- "$work/$arch-installed/bin/detcheck" \
    "$work/$arch-installed/share/man/man1/detcheck.1" \
    "$work/$source/README.md" "$work/$source/LICENSE" "$work/$folder/"
  cd "$work"
  tar --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" "$folder" | gzip -9n > "$folder.tar.gz"
}
for arch in x86_64 aarch64; do
  step "detcheck-$version-$arch-linux.tar.gz" tar_static "$arch"
done

# The module for WASI runtimes without its function names and the names of
# the tools that built it, as the packages' programs are stripped; and the
# page made from it, one file that holds all it needs.
wasm=detcheck-$version-wasm32-wasi.wasm
web=detcheck-$version.html
strip_module() {
  wasm-opt "$work/wasm/detcheck.wasm" --enable-simd --strip-debug --strip-producers -o "$work/$wasm"
}
step "$wasm" strip_module
step "$web" bash "$work/$source/web/build.sh" "$work/wasm/detcheck.wasm" "$work/$web"

# The release, gathered with its sums in the scratch directory. Only a
# release whose every part was made and passed its check reaches OUTDIR;
# should the copy fail, what it copied is taken out again.
gather() {
  mkdir "$release"
  cp -- "$work/$source.tar.gz" "${debs[@]}" "${rpms[@]}" "$work/detcheck-$version-"*-linux.tar.gz \
    "$work/windows/detcheck-$version-win64.zip" "$work/$wasm" "$work/$web" "$release/"
  cd "$release"
  sha256sum -- *.tar.gz *.deb *.rpm *.zip *.wasm *.html > SHA256SUMS
}
step "SHA256SUMS" gather
step "the copy to $out" cp -- "$release"/* "$out_path/"
finished=yes
echo "+ $out"
cat "$out_path/SHA256SUMS"
