#!/usr/bin/env bash
# Checks that PROGRAM is linked statically: `file` says so, and it names no
# loader (no INTERP) and no shared library (no NEEDED in readelf -d).
#   bash scripts/check_static.sh WHAT PROGRAM
# WHAT names the program in what the script says; it shows what file says.
set -euo pipefail
what=${1:?usage: scripts/check_static.sh WHAT PROGRAM}
program=${2:?usage: scripts/check_static.sh WHAT PROGRAM}
fail() {
  echo "$what: $*" >&2
  exit 1
}
described=$(file -b "$program")
echo "$what: $described"
[[ $described == *"static-pie linked"* || $described == *"statically linked"* ]] \
  || fail "file does not call it statically linked"
! LC_ALL=C readelf -lW "$program" | grep -q 'INTERP' || fail "it names a loader (INTERP)"
! LC_ALL=C readelf -dW "$program" | grep -q '(NEEDED)' || fail "it needs shared libraries (NEEDED)"
echo "$what: static, with no INTERP and no NEEDED"
