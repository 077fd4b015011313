#!/usr/bin/env bash
# Makes the release twice, checks that the two are the same, and checks each file.
# Each clone is in a directory of its own, the two made a little apart,
# with SOURCE_DATE_EPOCH unset: the two must be the same, byte for byte.
# release.sh checks each package with lintian or rpmlint. The first is made
# from inside its clone, the second from the directory beside its clone,
# with OUTDIR relative to that directory, as a user may call it. Then
# scripts/check_release.sh checks every file of the first, and its amd64
# Debian package must be the one that cpack makes in a build configured
# as the README's, here in build-ci/release.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH
# The releases are compiled afresh, never from a cache (ccache, as .ci/run
# uses it): two made from one cache would be the same whatever the build.
git clone -q . "$scratch/first/detcheck"
echo "+ scripts/release.sh (first clone, from the clone)"
(cd "$scratch/first/detcheck" && CCACHE_DISABLE=1 bash scripts/release.sh "$scratch/first/release")
sleep 1
git clone -q . "$scratch/second/detcheck"
echo "+ detcheck/scripts/release.sh release (second clone, from beside it)"
(cd "$scratch/second" && CCACHE_DISABLE=1 bash detcheck/scripts/release.sh release)
diff "$scratch/first/release/SHA256SUMS" "$scratch/second/release/SHA256SUMS" \
  || { echo "release: not the same when made again" >&2; exit 1; }
echo "release: the same, byte for byte, from two clones"
bash scripts/check_release.sh "$scratch/first/release"

tree=build-ci/release
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
deb=detcheck_$(bash scripts/version.sh)_amd64.deb
(cd "$tree" && cpack -G DEB >/dev/null)
cmp "$scratch/first/release/$deb" "$tree/$deb" || { echo "release: $deb is not the same as $tree's" >&2; exit 1; }
echo "release: $deb is the same as $tree's"
