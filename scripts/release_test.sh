#!/usr/bin/env bash
# Tests how scripts/release.sh refuses and fails. Each row of the table
# below runs it from a fresh clone of this commit, called from the
# directory beside the clone, and checks its exit status, a line it must
# write on standard error, and what OUTDIR holds afterwards. No row makes a
# release: CI makes one, from another directory, after this.
#   bash scripts/release_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A gzip that fails, put first on PATH by the row that wants a step to fail:
# the first step, the source archive, is the first to call it, so the row
# fails before any build, and tests the same clean-up as a later failure.
stubs=$scratch/stubs
mkdir "$stubs"
printf '#!/bin/sh\necho "stub gzip: this step fails here" >&2\nexit 3\n' > "$stubs/gzip"
chmod +x "$stubs/gzip"

# Each row: what it tests | its set-up | OUTDIR as given, HERE standing for
# the directory it is called from | the lines standard error must hold,
# split by \n | what OUTDIR holds after: "absent", or the names of its files.
# Every row's status must be 1, and the directory it is called from must
# hold nothing new after but OUTDIR, when that is not absent. The set-ups, in the directory beside the
# clone (./detcheck) that the script is called from:
#   full     OUTDIR holds a file, kept;
#   file     OUTDIR is a file;
#   changed  the clone has a change not committed;
#   fails    gzip fails, so that the first step fails;
#   jobs     JOBS is 0;
#   stale    a commit raises the version, and the changelog has no entry for it.
rows=(
  # a failing step was once silent: its log, its name and the refusal shown;
  # and the folders made on the way to OUTDIR were once left behind
  "a step fails|fails|made/for/out|stub gzip: this step fails here\nrelease.sh: no release made; the source archive failed (status 3)|absent"
  # a relative OUTDIR is the caller's: here it holds a file, the clone's has none
  "OUTDIR relative, not empty|full|out|release.sh: no release made; out is not empty|kept"
  "OUTDIR absolute, not empty|full|HERE/out|release.sh: no release made; HERE/out is not empty|kept"
  "OUTDIR a file|file|out|release.sh: no release made; out is not a directory|out"
  # a release is of a commit: a change not committed would be left out unseen
  "changes not committed|changed|out|release.sh: no release made; this checkout has changes not committed|absent"
  # a JOBS that make would misread, or read as no limit at all
  "JOBS of 0|jobs|out|release.sh: no release made; JOBS is not a number of compiles above 0: 0|absent"
  # packages would go out with the last version's changelog entry at their top
  "changelog behind the version|stale|out|release.sh: no release made; packaging/debian/changelog begins with version 1.0.0, but CMakeLists.txt has version 9.9.9: add the new version's entry at the top of the changelog, dated as the release|absent"
)

# What OUTDIR holds: "absent", or the names of its files (or its own name,
# if it is a file).
holds() {
  if [ ! -e "$1" ]; then
    echo absent
  elif [ -f "$1" ]; then
    basename "$1"
  else
    (cd "$1" && shopt -s dotglob nullglob && names=(*) && echo "${names[*]}")
  fi
}

failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r what setup out expected after <<< "$row"
  here=$scratch/case
  rm -rf "$here"
  mkdir "$here"
  git clone -q . "$here/detcheck"
  path=$PATH
  jobs=
  case $setup in
    full) mkdir "$here/out" && touch "$here/out/kept" ;;
    file) echo text > "$here/out" ;;
    changed) echo change >> "$here/detcheck/README.md" ;;
    fails) path=$stubs:$PATH ;;
    jobs) jobs=0 ;;
    stale)
      sed -i 's/^project(detcheck VERSION [0-9.]*/project(detcheck VERSION 9.9.9/' "$here/detcheck/CMakeLists.txt"
      git -C "$here/detcheck" -c user.name=test -c user.email=test@example.org commit -qam "Raise the version"
      ;;
  esac
  out=${out/#HERE/$here}
  out_path=$out
  [[ $out == /* ]] || out_path=$here/$out
  set +e
  (cd "$here" && PATH=$path JOBS=$jobs bash detcheck/scripts/release.sh "$out") \
    > "$scratch/stdout" 2> "$scratch/stderr"
  status=$?
  set -e
  verdict=ok
  [ "$status" = 1 ] || verdict="status $status, not 1"
  while IFS= read -r line; do
    grep -qxF -e "${line//HERE/$here}" "$scratch/stderr" || verdict="standard error lacks: $line"
  done < <(printf '%b\n' "$expected")
  [ "$(holds "$out_path")" = "$after" ] || verdict="OUTDIR holds: $(holds "$out_path"), not $after"
  left=$(cd "$here" && shopt -s dotglob nullglob && for name in *; do
    if [ "$name" != detcheck ]; then echo "$name"; fi
  done)
  [ "$left" = "$([ "$after" = absent ] || echo out)" ] || verdict="left beside the clone: ${left//$'\n'/ }"
  # Wherever OUTDIR was meant to be, none may appear in the clone.
  [ ! -e "$here/detcheck/out" ] || verdict="OUTDIR was taken as relative to the clone"
  echo "$what: $verdict"
  if [ "$verdict" != ok ]; then
    sed 's/^/  stderr: /' "$scratch/stderr"
    failures=$((failures + 1))
  fi
done
echo "release_test: $((${#rows[@]} - failures)) passed, $failures failed"
[ "$failures" = 0 ]
