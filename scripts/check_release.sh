#!/usr/bin/env bash
# Checks that DIR holds the release of the commit checked out here, as
# scripts/release.sh makes it, and that each of its files works.
#   [PUBLIC_KEY=FILE] bash scripts/check_release.sh DIR
# The files that doc/releasing.md lists (and perhaps the public key beside
# them), each in SHA256SUMS, and
# SHA256SUMS's signature, which minisign verifies with PUBLIC_KEY when that
# is given; the bill of materials, valid and true to the files and to the
# versions built with; the source archive holds the commit's files; each
# package holds what it should, for the right architecture, and its
# program, unpacked or installed in a scratch root, runs a recorded session
# as recorded (aarch64's under qemu-user); each static program's tar.gz
# holds its five files, and the program, linked statically, runs a recorded
# session alone in an empty directory (x86-64's as the root of a chroot,
# and as older processors); the Windows zip holds the program, the licence,
# the notices and the README; the WebAssembly module holds its notices and
# runs a recorded session under Node's WASI; and the page, one HTML file,
# holds them too and passes its test in headless Chromium. Needs, beside
# what the release needs, qemu-user and chromium (bash scripts/packages.sh
# --apt release cross web), and the npm registry, unless node_modules
# already holds the packages of package-lock.json (npm ci).
set -euo pipefail
release=$(cd "${1:?usage: scripts/check_release.sh DIR}" && pwd)
public_key=
case ${PUBLIC_KEY:-} in
  '') ;;
  /*) public_key=$PUBLIC_KEY ;;
  *) public_key=$PWD/$PUBLIC_KEY ;;
esac
cd "$(dirname "$0")/.."
export LC_ALL=C
version=$(bash scripts/version.sh)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "check_release.sh: $*" >&2
  exit 1
}

ls -l "$release"
# The signature and the public key, published beside the files, may be there.
expected=$(printf '%s\n' SHA256SUMS \
  "detcheck-$version-1.aarch64.rpm" "detcheck-$version-1.x86_64.rpm" \
  "detcheck-$version-aarch64-linux.tar.gz" "detcheck-$version-wasm32-wasi.wasm" \
  "detcheck-$version-win64.zip" "detcheck-$version-x86_64-linux.tar.gz" \
  "detcheck-$version.cdx.json" "detcheck-$version.html" "detcheck-$version.tar.gz" \
  "detcheck_${version}_amd64.deb" "detcheck_${version}_arm64.deb")
found=$(cd "$release" && ls --ignore=SHA256SUMS.minisig --ignore=detcheck.pub)
if [ "$found" != "$expected" ]; then
  unexpected=$(comm -13 <(echo "$expected") <(echo "$found") | paste -sd ' ')
  missing=$(comm -23 <(echo "$expected") <(echo "$found") | paste -sd ' ')
  differences=${unexpected:+not expected: $unexpected}
  [ -z "$missing" ] || differences+="${differences:+; }missing: $missing"
  fail "not exactly the twelve files of release $version: $differences"
fi
(cd "$release" && sha256sum --check --strict SHA256SUMS)
[ "$(wc -l < "$release/SHA256SUMS")" = 11 ] || fail "SHA256SUMS does not name the eleven other files"
echo "release: the twelve files, the eleven others each as SHA256SUMS says"
found_key=
[ ! -e "$release/detcheck.pub" ] || found_key=" (detcheck.pub beside the files is no proof: name a copy from elsewhere)"
if [ -n "$public_key" ]; then
  bash scripts/check_signature.sh "$release" "$public_key"
elif [ -e "$release/SHA256SUMS.minisig" ]; then
  # A key that came with the files would prove only that they came together.
  echo "release: SHA256SUMS.minisig not verified: no PUBLIC_KEY given${found_key:-}"
else
  echo "release: unsigned"
fi

# The bill of materials, checked with the CycloneDX library of the lock
# file, which npm installs from the npm registry where node_modules
# lacks it.
[ -d node_modules/@cyclonedx/cyclonedx-library ] || npm ci --no-audit --no-fund
node scripts/check_sbom.mjs "$release" "$release/detcheck-$version.cdx.json"

# The source archive holds the commit's files, each once, and nothing else.
[ "$(tar -tzf "$release/detcheck-$version.tar.gz" | grep -v '/$' | sed "s|^detcheck-$version/||" |
  sort)" = "$(git ls-files | sort)" ] \
  || fail "the source archive does not hold the commit's files"
echo "source archive: the commit's files"

aarch64_emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The Debian packages, each unpacked and run.
deb=$release/detcheck_${version}_amd64.deb
arm_deb=$release/detcheck_${version}_arm64.deb
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
dpkg -x "$deb" "$scratch/root"
bash scripts/check_program.sh "packaged program" "$scratch/root/usr/bin/detcheck"
dpkg-deb --field "$arm_deb" Architecture Depends
[ "$(dpkg-deb --field "$arm_deb" Architecture)" = arm64 ] || fail "arm64 package: wrong architecture"
dpkg -x "$arm_deb" "$scratch/arm_root"
bash scripts/check_program.sh "arm64 packaged program" "${aarch64_emulator[@]}" \
  "$scratch/arm_root/usr/bin/detcheck"
# Their programs, stripped, as hardening-check sees them; release.sh checked
# the rest of their hardening before it packed them (check_hardening.sh).
# hardening-check disassembles with the objdump on PATH: for arm64, the one
# that knows it. It leaves aside control-flow protection, whose note
# Debian's C start files lack (check_hardening.sh proves the landing pads).
hardening-check --nocfprotection "$scratch/root/usr/bin/detcheck"
mkdir "$scratch/arm_tools"
ln -s "$(command -v aarch64-linux-gnu-objdump)" "$scratch/arm_tools/objdump"
PATH=$scratch/arm_tools:$PATH hardening-check --nocfprotection "$scratch/arm_root/usr/bin/detcheck"

# The RPM packages, each installed in a root of its own: exactly the program,
# its manual page and the licence, for the right architecture, and the
# program runs there on a recorded session.
for arch in x86_64 aarch64; do
  rpm_file=$release/detcheck-$version-1.$arch.rpm
  rpm -qip "$rpm_file"
  rpm -qp --requires "$rpm_file"
  [ "$(rpm -qp --queryformat '%{ARCH}' "$rpm_file")" = "$arch" ] || fail "RPM package: not labelled $arch"
  root=$scratch/rpm_$arch
  # The aarch64 package is installed here on x86-64, hence --ignorearch.
  # Debian's rpm warns that packages are for apt; that is all it may say.
  rpm --root "$root" --dbpath /rpmdb -i --nodeps --ignorearch "$rpm_file" 2> "$scratch/rpm.log" \
    || { cat "$scratch/rpm.log"; exit 1; }
  [ "$(cd "$root" && find usr -type f | sort)" = "$(printf '%s\n' usr/bin/detcheck \
    usr/share/licenses/detcheck/LICENSE usr/share/man/man1/detcheck.1.gz)" ] \
    || fail "$arch RPM package: not exactly the program, its manual page and the licence"
  file -b "$root/usr/bin/detcheck"
  if [ "$arch" = aarch64 ]; then
    file -b "$root/usr/bin/detcheck" | grep -q 'ARM aarch64' \
      || fail "aarch64 RPM package: the program is not for aarch64"
    bash scripts/check_program.sh "aarch64 RPM package's program" "${aarch64_emulator[@]}" \
      "$root/usr/bin/detcheck"
  else
    bash scripts/check_program.sh "x86_64 RPM package's program" "$root/usr/bin/detcheck"
  fi
done

# The notices in FILE: of detcheck VERSION, naming each library in NAMES.
check_notices() {
  local file=$1 name
  shift
  grep -q "^detcheck $version for .*: the code of others in this program" "$file" \
    || fail "$file: not the notices of detcheck $version"
  for name in "$@"; do
    grep -qF -- "- $name" "$file" || fail "$file: no notice of $name"
  done
}
# Each relative link in the Markdown file FILE names a file beside it.
check_links_inside() {
  local target
  for target in $(grep -oE '\]\([^)#]+' "$1" | sed 's/^](//' | grep -vE '^[a-z]+:' || true); do
    [ -e "$(dirname "$1")/$target" ] || fail "$1 links to $target, which is not beside it"
  done
}

# The static programs. Each tar.gz holds one folder, with exactly the
# program, its manual page, its README, the licence and the notices: the
# licence as in the commit, the README made from packaging/archive/, the
# notices naming musl, the C library, and GCC's. Each program is linked
# statically, and runs a recorded session alone in an otherwise empty
# directory: x86-64's as the root of a chroot (in a user namespace of its
# own where this is not root), then as each older processor under
# qemu-x86_64; aarch64's under qemu-aarch64 with no sysroot to find
# libraries in.
chroot_command=(chroot)
[ "$(id -u)" = 0 ] || chroot_command=(unshare --map-root-user chroot)
source scripts/emulated_cpus.sh
for arch in x86_64 aarch64; do
  folder=detcheck-$version-$arch-linux
  tar -tvzf "$release/$folder.tar.gz"
  [ "$(tar -tzf "$release/$folder.tar.gz")" = "$(printf "$folder/%s\n" '' LICENSE NOTICES README.md \
    detcheck detcheck.1)" ] \
    || fail "$folder.tar.gz: not exactly the program, its manual page, the README, the licence and the notices"
  tar -xzf "$release/$folder.tar.gz" -C "$scratch"
  cmp LICENSE "$scratch/$folder/LICENSE" || fail "$folder.tar.gz: LICENSE is not the commit's"
  sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" packaging/archive/README.md \
    | cmp - "$scratch/$folder/README.md" || fail "$folder.tar.gz: README.md is not packaging/archive/'s"
  check_links_inside "$scratch/$folder/README.md"
  check_notices "$scratch/$folder/NOTICES" "musl, the C library" "GCC's support library"
  bash scripts/check_static.sh "$arch static program" "$scratch/$folder/detcheck"
  alone=$scratch/$arch-alone
  mkdir "$alone"
  cp "$scratch/$folder/detcheck" "$alone/"
  if [ "$arch" = x86_64 ]; then
    bash scripts/check_program.sh "x86_64 static program, the only file in a chroot" \
      "${chroot_command[@]}" "$alone" /detcheck
    for cpu in $EMULATED_CPUS; do
      emulated_cpu "$cpu"
      bash scripts/check_program.sh "x86_64 static program as $cpu" qemu-x86_64 -cpu "$qemu_cpu" \
        "$alone/detcheck"
    done
  else
    bash scripts/check_program.sh "aarch64 static program, alone in its directory, under qemu-aarch64" \
      env -u QEMU_LD_PREFIX qemu-aarch64 "$alone/detcheck"
  fi
done

# The Windows zip: the program, the licence, the notices (naming the
# MinGW-w64 runtime and GCC's library) and its README, the last three
# with CR LF line ends.
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$release/detcheck-$version-win64.zip")
(cd "$scratch/zip" && find . -type f | sort)
zipped=$scratch/zip/detcheck-$version-win64
[ "$(cd "$zipped" && ls)" = "$(printf 'LICENSE.txt\nNOTICES.txt\nREADME.txt\ndetcheck.exe')" ] \
  || fail "Windows zip: not exactly the program, the licence, the notices and the README"
for text in LICENSE NOTICES README; do
  [ "$(tr -cd '\n' < "$zipped/$text.txt" | wc -c)" = "$(grep -c $'\r$' "$zipped/$text.txt")" ] \
    || fail "Windows zip: $text.txt has a line end without CR"
done
tr -d '\r' < "$zipped/NOTICES.txt" > "$scratch/zip-notices"
check_notices "$scratch/zip-notices" "the MinGW-w64 runtime" "GCC's support library"
grep -q "^detcheck $version for 64-bit Windows" "$zipped/README.txt" || fail "Windows zip: README.txt is not its own"
echo "Windows zip: the program, the licence, the notices and its README, with CR LF line ends"

# The WebAssembly module holds its notices in its custom section "notices"
# and runs a recorded session under Node's WASI; the page holds them in its
# opening comment, and works in Chromium as released, opened from the disk.
module=$release/detcheck-$version-wasm32-wasi.wasm
llvm-objcopy --dump-section=notices="$scratch/module-notices" "$module" "$scratch/module-copy.wasm"
check_notices "$scratch/module-notices" "the WASI C library"
sed -n '/^<!--$/,/^-->$/p' "$release/detcheck-$version.html" > "$scratch/page-comment"
check_notices "$scratch/page-comment" "the WASI C library"
echo "WebAssembly module and page: the notices of the WASI C library"
bash scripts/check_program.sh "release's WebAssembly module" node --no-warnings scripts/wasi_run.mjs "$module"
# The browser test drives Chromium with puppeteer-core, from node_modules.
node web/browser_test.mjs "$release/detcheck-$version.html" chromium
echo "page: works in Chromium, opened from the disk"
echo "check_release.sh: $release is release $version of this commit, and every file works"
