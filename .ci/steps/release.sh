#!/usr/bin/env bash
# Makes the release twice, checks that the two are the same, and checks each file.
# Each clone is in a directory of its own, the two made a little apart,
# with SOURCE_DATE_EPOCH unset: the two must be the same, byte for byte.
# release.sh checks each package with lintian or rpmlint. The first is made
# from inside its clone and signed with a minisign key made for this run
# alone, the second, unsigned, from the directory beside its clone, with
# OUTDIR relative to that directory, as a user may call it. Then
# scripts/check_release.sh checks every file of the first, with the public
# key beside them, and its signature with the run's public key, and
# scripts/check_sbom_test.mjs that its BOM's faults would be found;
# check_release.sh must name a stray file and a missing one; the signature
# must be refused over a changed SHA256SUMS and with another key. Last, its
# amd64 Debian package must be the one that cpack makes in a build
# configured as the README's, here in build-ci/default, the README's tree
# (see readme_test.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH
# The releases are compiled afresh, never from a cache (ccache, as .ci/run
# uses it): two made from one cache would be the same whatever the build.
# The run's key pair, with no password, and another public key.
minisign -G -W -p "$scratch/key.pub" -s "$scratch/key.secret" > /dev/null
minisign -G -W -p "$scratch/other.pub" -s "$scratch/other.secret" > /dev/null
git clone -q . "$scratch/first/detcheck"
echo "+ scripts/release.sh (first clone, from the clone, signed with the run's key)"
(cd "$scratch/first/detcheck" && SIGNING_KEY=$scratch/key.secret CCACHE_DISABLE=1 \
  bash scripts/release.sh "$scratch/first/release")
sleep 1
git clone -q . "$scratch/second/detcheck"
echo "+ detcheck/scripts/release.sh release (second clone, from beside it)"
(cd "$scratch/second" && CCACHE_DISABLE=1 bash detcheck/scripts/release.sh release)
diff "$scratch/first/release/SHA256SUMS" "$scratch/second/release/SHA256SUMS" \
  || { echo "release: not the same when made again" >&2; exit 1; }
echo "release: the same, byte for byte, from two clones"
# The public key is published beside the files, as doc/releasing.md says.
cp "$scratch/key.pub" "$scratch/first/release/detcheck.pub"
PUBLIC_KEY=$scratch/key.pub bash scripts/check_release.sh "$scratch/first/release"
node scripts/check_sbom_test.mjs "$scratch/first/release"

# A file that is not the release's is named, and so is one missing.
touch "$scratch/first/release/stray.txt"
mv "$scratch/first/release/detcheck-$(bash scripts/version.sh).html" "$scratch/page.html"
if bash scripts/check_release.sh "$scratch/first/release" > "$scratch/stray.log" 2>&1; then
  echo "release: check_release.sh took a release with a stray file and one missing" >&2
  exit 1
fi
grep -q 'not expected: stray.txt; missing: detcheck-.*\.html$' "$scratch/stray.log" \
  || { cat "$scratch/stray.log" >&2; echo "release: check_release.sh did not name the stray file and the missing one" >&2; exit 1; }
echo "release: $(tail -n 1 "$scratch/stray.log")"
rm "$scratch/first/release/stray.txt"
mv "$scratch/page.html" "$scratch/first/release/detcheck-$(bash scripts/version.sh).html"

# The signature is refused over a SHA256SUMS with one byte changed, and
# with another key.
refused() {
  if bash scripts/check_signature.sh "$@" > "$scratch/refusal.log" 2>&1; then
    cat "$scratch/refusal.log"
    echo "release: the signature was not refused: $*" >&2
    exit 1
  fi
}
mkdir "$scratch/changed"
cp "$scratch/first/release/SHA256SUMS" "$scratch/first/release/SHA256SUMS.minisig" "$scratch/changed/"
sed -i '1s/^0/1/; t; 1s/^./0/' "$scratch/changed/SHA256SUMS"
cmp -s "$scratch/changed/SHA256SUMS" "$scratch/first/release/SHA256SUMS" && { echo "release: SHA256SUMS unchanged" >&2; exit 1; }
refused "$scratch/changed" "$scratch/key.pub"
echo "release: a changed SHA256SUMS is refused: $(tail -n 1 "$scratch/refusal.log")"
refused "$scratch/first/release" "$scratch/other.pub"
echo "release: another key is refused: $(tail -n 1 "$scratch/refusal.log")"

tree=build-ci/default
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
deb=detcheck_$(bash scripts/version.sh)_amd64.deb
(cd "$tree" && cpack -G DEB >/dev/null)
cmp "$scratch/first/release/$deb" "$tree/$deb" || { echo "release: $deb is not the same as $tree's" >&2; exit 1; }
echo "release: $deb is the same as $tree's"
