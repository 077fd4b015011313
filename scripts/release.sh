#!/usr/bin/env bash
# Makes the release of the commit checked out here, in OUTDIR: the files
# that doc/releasing.md lists (The release), its bill of materials, and
# SHA256SUMS over them all, signed with minisign when SIGNING_KEY names a
# secret key. Every package is built from the source archive itself, in a
# scratch directory, and checked by lintian or rpmlint; each program's link
# map tells which libraries of others it holds, and the files that hold
# them carry those libraries' notices. Run on x86-64 Debian (or Ubuntu)
# with the packages that `bash scripts/packages.sh --apt release` names.
#   [SIGNING_KEY=FILE] [JOBS=N] bash scripts/release.sh OUTDIR
# OUTDIR, relative to the directory it is called from, must be new or
# empty. JOBS is how many compiles run at once, one a processor if unset.
# A step that fails shows its log, the script names the step, says "no
# release made" and exits with status 1, and OUTDIR is left as it was; so
# are the folders on the way to it, any it made taken out again.
# Two runs on one commit with the same versions of the tools make the same
# files, byte for byte, wherever and whenever they run: every time stamped
# in them is SOURCE_DATE_EPOCH where that is set, else the time of the
# commit. The release log shows only what a good release prints; each
# message a step prints that looks like a warning is expected, and
# explained on the line before it, or it stops the release.
set -euo pipefail
out=${1:?usage: scripts/release.sh OUTDIR}
# OUTDIR is a path as the caller gave it, relative to where it was called.
case $out in
  /*) out_path=$out ;;
  *) out_path=$PWD/$out ;;
esac
# So is SIGNING_KEY, the minisign secret key that signs SHA256SUMS, if any.
signing_key=
case ${SIGNING_KEY:-} in
  '') ;;
  /*) signing_key=$SIGNING_KEY ;;
  *) signing_key=$PWD/$SIGNING_KEY ;;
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
  fail "missing Debian packages: ${missing//$'\n'/ } (bash scripts/packages.sh --apt release prints the line that installs them)"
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
if [[ ! ${JOBS:-1} =~ ^[1-9][0-9]*$ ]]; then
  fail "JOBS is not a number of compiles above 0: $JOBS"
fi
if [ -n "$signing_key" ] && [ ! -f "$signing_key" ]; then
  fail "SIGNING_KEY names no file: $SIGNING_KEY"
fi

version=$(bash scripts/version.sh) || fail "no version in CMakeLists.txt"
# The changelog's top entry, from which both packages' changelogs are made,
# must be this version's, so that no package goes out with a stale entry.
# Its date is the release date: the manual page's, and the packages' time
# where they are built outside git.
changelog_version=$(sed -n '1s/^detcheck (\([^)]*\)).*/\1/p' packaging/debian/changelog)
if [ "$changelog_version" != "$version" ]; then
  fail "packaging/debian/changelog begins with version ${changelog_version:-(none)}, but CMakeLists.txt has version $version: add the new version's entry at the top of the changelog, dated as the release"
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
jobs=${JOBS:-$(nproc)}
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
# step's name, and stops, making no release. So it does if the log has a
# line that looks like a warning (a compiler's, CMake's, a checker's) and
# does not match $expected, which a step that prints such a line on
# purpose sets for the call (expected=REGEX step ...), after it has said
# on the line before why the line is expected. The log stays in $step_log.
warning='[Ww]arning|[Ee]rror|[Uu]nknown|not recommended|can.t |cannot|[(]ignored[)]|!$'
expected='^$'
steps=0
step() {
  local name=$1 status unexpected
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
  unexpected=$(grep -E -e "$warning" "$step_log" | grep -v -E -e "$expected" || true)
  if [ -n "$unexpected" ]; then
    cat "$step_log" >&2
    fail "$name printed what no good release prints: $(head -n 1 <<< "$unexpected")"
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
# directory NAME, with the cmake options given, and its link map.
build() {
  local name=$1
  shift
  cmake -S "$work/$source" -B "$work/$name" -DBUILD_TESTING=OFF -DDETCHECK_BUILD_BENCHMARK=OFF \
    -DDETCHECK_LINK_MAP=ON "$@"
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
# The static programs are linked with musl, whose licence asks only for
# its notice; glibc's would ask for its source beside them.
step "the static build for x86-64 Linux" build x86_64-static \
  -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-linux-musl.cmake"
step "the static build for aarch64 Linux" build aarch64-static \
  -DCMAKE_TOOLCHAIN_FILE="$toolchains/aarch64-linux-musl.cmake"
step "the build for Windows" build windows -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake"
step "the build for WASI" build wasm -DCMAKE_TOOLCHAIN_FILE="$toolchains/wasm32-wasi.cmake"
# The hardening of every Linux program, before they are packed. What
# hardening-check cannot judge it marks "(ignored)" or "unknown", and
# check_hardening.sh says why on the line before.
for name in linux aarch64 x86_64-static aarch64-static; do
  expected='[(]ignored[)]$|: unknown, ' step "the hardening of the $name build" \
    bash scripts/check_hardening.sh "$work/$name"
  cat "$step_log"
done

# Whose code each program holds, from its link map: the Debian packages
# whose files it links statically, and those whose libraries it loads.
scripts=$work/$source/scripts
builds=(linux aarch64 x86_64-static aarch64-static windows wasm)
find_linked() {
  local name
  for name in "${builds[@]}"; do
    node "$scripts/linked.mjs" "$work/$name" > "$work/$name.linked.json"
  done
}
step "the libraries linked into each program" find_linked
# The notices of those linked statically, for the files that hold them:
# the static programs' archives, the Windows zip (written where CPack's
# install takes it), the WebAssembly module, which travels alone and so
# holds detcheck's licence too, and the page, whose comment opens with it.
write_notices() {
  node "$scripts/notices.mjs" "$work/x86_64-static.linked.json" "$version" "x86-64 Linux" > "$work/x86_64.NOTICES"
  node "$scripts/notices.mjs" "$work/aarch64-static.linked.json" "$version" "aarch64 Linux" > "$work/aarch64.NOTICES"
  node "$scripts/notices.mjs" --crlf --licence LICENSE.txt "$work/windows.linked.json" "$version" \
    "64-bit Windows" > "$work/windows/NOTICES.txt"
  node "$scripts/notices.mjs" --licence here "$work/wasm.linked.json" "$version" "WASI (WebAssembly)" \
    > "$work/wasm.NOTICES"
  node "$scripts/notices.mjs" --licence above "$work/wasm.linked.json" "$version" \
    "the browser, as WebAssembly" > "$work/page.NOTICES"
}
step "the notices of the libraries linked in" write_notices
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
  if [ "$(id -u)" = 0 ]; then
    echo "lintian runs as root here, and says so on the next line; it reads the package, nothing more:"
  fi
  TMPDIR=$work lintian --pedantic --display-info --fail-on error,warning "$1"
}
lint_rpm() {
  rpmlint -c packaging/rpm/rpmlint.toml "$1" > "$work/rpmlint.log" || true
  sed '/^ *[0-9]* packages and /i\
rpmlint counts the missing signature in the line below; signing an RPM package is its distributor'"'"'s step:' \
    "$work/rpmlint.log"
  ! grep -E ': [EW]: ' "$work/rpmlint.log" | grep -v -E ': E: no-signature$'
}
for deb in "${debs[@]}"; do
  expected='^running with root privileges is not recommended!$' \
    step "lintian --pedantic --display-info $(basename "$deb")" lint_deb "$deb"
  cat "$step_log"
done
for rpm in "${rpms[@]}"; do
  expected='^ 1 packages and 0 specfiles checked; 1 errors, 0 warnings' \
    step "rpmlint $(basename "$rpm")" lint_rpm "$rpm"
  cat "$step_log"
done

# Each static program in a folder of its own, gzipped in a tar as ripgrep's
# and fd's are: the program, stripped as the packages' are, its manual
# page, a README of its own (not the source's), the licence and the
# notices. Each file in the tar is owned by root, stamped
# SOURCE_DATE_EPOCH and mode 644 (the program 755), in name order.
tar_static() {
  local arch=$1 folder=detcheck-$version-$1-linux
  cmake --install "$work/$arch-static" --prefix "$work/$arch-installed" --strip
  mkdir "$work/$folder"
  cp -- "$work/$arch-installed/bin/detcheck" \
    "$work/$arch-installed/share/man/man1/detcheck.1" \
    "$work/$source/LICENSE" "$work/$folder/"
  cp -- "$work/$arch.NOTICES" "$work/$folder/NOTICES"
  sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" "$work/$source/packaging/archive/README.md" \
    > "$work/$folder/README.md"
  cd "$work"
  tar --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" "$folder" | gzip -9n > "$folder.tar.gz"
}
for arch in x86_64 aarch64; do
  step "detcheck-$version-$arch-linux.tar.gz" tar_static "$arch"
done

# The module for WASI runtimes without its function names and the names of
# the tools that built it, as the packages' programs are stripped, with
# the notices in a custom section, "notices"; and the page made from it,
# one file that holds all it needs, the notices in its opening comment.
wasm=detcheck-$version-wasm32-wasi.wasm
web=detcheck-$version.html
strip_module() {
  wasm-opt "$work/wasm/detcheck.wasm" --enable-simd --strip-debug --strip-producers -o "$work/stripped.wasm"
  llvm-objcopy --add-section=notices="$work/wasm.NOTICES" "$work/stripped.wasm" "$work/$wasm"
}
step "$wasm" strip_module
step "$web" bash "$work/$source/web/build.sh" "$work/wasm/detcheck.wasm" "$work/$web" "$work/page.NOTICES"

# The release, gathered in the scratch directory with its bill of
# materials, which says what each file holds, and its sums.
sbom=detcheck-$version.cdx.json
gather() {
  mkdir "$release"
  cp -- "$work/$source.tar.gz" "${debs[@]}" "${rpms[@]}" "$work/detcheck-$version-"*-linux.tar.gz \
    "$work/windows/detcheck-$version-win64.zip" "$work/$wasm" "$work/$web" "$release/"
  node "$scripts/sbom.mjs" "$release" "$version" "source:$source.tar.gz" \
    "program:detcheck_${version}_amd64.deb:$work/linux.linked.json" \
    "program:detcheck-$version-1.x86_64.rpm:$work/linux.linked.json" \
    "program:detcheck_${version}_arm64.deb:$work/aarch64.linked.json" \
    "program:detcheck-$version-1.aarch64.rpm:$work/aarch64.linked.json" \
    "program:detcheck-$version-x86_64-linux.tar.gz:$work/x86_64-static.linked.json" \
    "program:detcheck-$version-aarch64-linux.tar.gz:$work/aarch64-static.linked.json" \
    "program:detcheck-$version-win64.zip:$work/windows.linked.json" \
    "program:$wasm:$work/wasm.linked.json" "page:$web:$work/wasm.linked.json" > "$release/$sbom"
  cd "$release"
  sha256sum -- *.tar.gz *.deb *.rpm *.zip *.wasm *.html *.cdx.json > SHA256SUMS
}
step "SHA256SUMS and $sbom" gather
# SHA256SUMS signed, if a key was given: the signature's trusted comment
# names the release, and minisign reads the key with no password.
if [ -n "$signing_key" ]; then
  step "SHA256SUMS.minisig" minisign -S -s "$signing_key" -m "$release/SHA256SUMS" \
    -x "$release/SHA256SUMS.minisig" -t "detcheck $version: SHA256SUMS"
fi
# Only a release whose every part was made and passed its check reaches
# OUTDIR; should the copy fail, what it copied is taken out again.
step "the copy to $out" cp -- "$release"/* "$out_path/"
finished=yes
echo "+ $out"
cat "$out_path/SHA256SUMS"
if [ -z "$signing_key" ]; then
  echo "release.sh: the release is unsigned: SIGNING_KEY names no minisign secret key"
fi
