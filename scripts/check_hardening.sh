#!/usr/bin/env bash
# Checks the hardening of the program in a Linux build tree, x86-64 or
# aarch64, dynamic or static, as built (not stripped).
#   bash scripts/check_hardening.sh BUILD_TREE
# Debian's hardening-check, where it can see: PIE, the stack protector,
# _FORTIFY_SOURCE, RELRO and immediate binding in a dynamic program; RELRO
# and immediate binding in a static one. A static program holds the C
# library's own guarded and checked calls whatever detcheck was built
# with, so there the stack protector and _FORTIFY_SOURCE are read from
# detcheck's own objects, which must call __stack_chk_fail and, where
# configure found _FORTIFY_SOURCE, a checked C library call (__*_chk),
# else none (musl has none); and PIE from the program's ELF type, where
# configure found that the toolchain links static-pie. RELRO is read from
# the running program too, below: musl's programs leave it writable.
# hardening-check cannot see stack clash protection in a program with no
# frame large enough to probe, so every compile of detcheck's own must
# have -fstack-clash-protection. Control-flow protection: each of detcheck's
# own functions that another file may call (a global symbol of its
# objects) must begin with a landing pad for an indirect call (endbr64 on
# x86-64, bti or paciasp on aarch64), and each of its objects must carry
# the property note that says so. Whether the system can enforce it is
# the program's own property note, which the linker writes only when
# every file linked in has one: the script says which it is, and does not
# fail where the C library's start files lack it, as Debian 12's do. The
# packages' and the release's programs are these programs, stripped.
# Needs hardening-check (Debian: devscripts) and, for aarch64,
# aarch64-linux-gnu-objdump and qemu-aarch64.
set -euo pipefail
tree=${1:?usage: scripts/check_hardening.sh BUILD_TREE}
program=$tree/detcheck
fail() {
  echo "hardening of $program: $*" >&2
  exit 1
}
[ -f "$program" ] || fail "no such program"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
c_library=$(cached DETCHECK_C_LIBRARY)
c_library=${c_library:-glibc}
# configure adds -D_FORTIFY_SOURCE only where the C library acts on it.
fortified=no
if [ "$(cached DETCHECK_HAVE_FORTIFY_3)" = 1 ] || [ "$(cached DETCHECK_HAVE_FORTIFY)" = 1 ]; then
  fortified=yes
fi

machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
case $machine in
  *X86-64*) kind=x86_64 objdump=objdump landing='endbr64' property='x86 feature: .*IBT, SHSTK' report='-z cet-report' ;;
  *AArch64*) kind=aarch64 objdump=aarch64-linux-gnu-objdump landing='bti|paciasp' property='AArch64 feature: BTI' report='-z force-bti' ;;
  *) fail "not an x86-64 or aarch64 program: $machine" ;;
esac
objects=$(find "$tree/CMakeFiles/detcheck_core.dir" "$tree/CMakeFiles/detcheck.dir" -name '*.o' | sort)
[ -n "$objects" ] || fail "no object of detcheck's own in $tree"
unseen=(--nocfprotection)
# Read whole before grep -q: with pipefail, a writer cut off early fails.
dynamic=$(readelf -d "$program")
if ! grep -q '(NEEDED)' <<< "$dynamic"; then
  unseen+=(--nopie --nostackprotector --nofortify)
  # shellcheck disable=SC2086 # one word an object
  called=$(nm --undefined-only $objects | awk '{ print $2 }' | sort -u)
  grep -qx __stack_chk_fail <<< "$called" || fail "no object of detcheck's own has a stack protector"
  checks=$(grep -cE '^__[a-z_]+_chk$' <<< "$called" || true)
  if [ "$fortified" = yes ]; then
    [ "$checks" -gt 0 ] || fail "no object of detcheck's own makes a checked C library call"
    fortify="call the C library's checked functions ($checks of them)"
  else
    [ "$checks" = 0 ] || fail "configure found no _FORTIFY_SOURCE, yet $checks checked calls are made"
    fortify="make no checked C library call: _FORTIFY_SOURCE is not available, as configure found that $c_library does not act on it"
  fi
  pie="static, not PIE, as configure found this toolchain links"
  if [ "$(cached DETCHECK_LINKS_STATIC_PIE)" = 1 ]; then
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "configured static-pie, but not position-independent"
    pie="static-pie"
  fi
  echo "hardening of $program: $pie; its objects guard the stack and $fortify"
fi
# hardening-check disassembles with the objdump on PATH: for aarch64, the
# one that knows it.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
ln -s "$(command -v "$objdump")" "$tools/objdump"
if [ ${#unseen[@]} -gt 1 ]; then
  echo "hardening-check, below, leaves aside PIE, the stack protector and _FORTIFY_SOURCE, which it reads from the dynamic symbols a static program lacks; the line above checked them."
fi
echo "hardening-check, below, leaves aside control-flow protection, which the checks after it read, and finds no stack clash probe, since no frame is large enough to need one; the compile lines prove it."
PATH=$tools:$PATH hardening-check "${unseen[@]}" "$program" || fail "hardening-check finds something missing, above"

# RELRO as the running program has it. hardening-check reads the headers,
# which ask for the region to be made read-only once the relocations are
# applied; the loader does so, and glibc's static-pie start-up, but musl's
# static-pie start-up leaves it writable. On x86-64 the pages of the
# program's GNU_RELRO segment are read from /proc/PID/maps while it waits
# at its first prompt; an aarch64 static program, under qemu-aarch64, must
# make a page read-only (an mprotect to PROT_READ) before its first read.
# glibc's programs must have it applied, musl's must not, as
# doc/building.md says; either way the line says which.
read -r relro_address relro_size < <(LC_ALL=C readelf -lW "$program" | awk '$1 == "GNU_RELRO" { print $3, $6 }')
[ -n "${relro_address:-}" ] || fail "no GNU_RELRO segment"
relro_applied() {
  if [ "$kind" = aarch64 ]; then
    qemu-aarch64 -strace "$program" <<< 0x0 2> "$tools/calls" > /dev/null || true
    sed '/^[0-9]* read(0,/q' "$tools/calls" | grep -q 'mprotect(.*,PROT_READ)'
    return
  fi
  local page pid base first last applied=yes range start end perms
  page=$(getconf PAGESIZE)
  mkfifo "$tools/input"
  "$program" < "$tools/input" > "$tools/prompt" &
  pid=$!
  exec 3> "$tools/input"
  for _ in $(seq 100); do
    [ -s "$tools/prompt" ] && break
    sleep 0.1
  done
  [ -s "$tools/prompt" ] || fail "wrote no prompt within ten seconds"
  cp "/proc/$pid/maps" "$tools/maps"
  exec 3>&-
  wait "$pid" || true
  base=$(awk -v path="$(realpath "$program")" '$6 == path && $3 == "00000000" { print $1; exit }' "$tools/maps")
  base=$((16#${base%%-*}))
  [ "$(readelf -h "$program" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')" = DYN ] || base=0
  first=$(((base + relro_address) / page * page))
  last=$(((base + relro_address + relro_size) / page * page))
  [ "$first" -lt "$last" ] || fail "its GNU_RELRO segment fills no whole page"
  while read -r range perms _; do
    start=$((16#${range%-*}))
    end=$((16#${range#*-}))
    if [ "$start" -lt "$last" ] && [ "$end" -gt "$first" ] && [[ $perms == ?w* ]]; then applied=no; fi
  done < "$tools/maps"
  [ "$applied" = yes ]
}
if [ "$kind" = aarch64 ] && grep -q '(NEEDED)' <<< "$dynamic"; then
  relro="RELRO: as hardening-check reads it from the headers; the system's loader applies it"
elif relro_applied; then
  [ "$c_library" != musl ] || fail "its RELRO region is read-only once it runs, which musl's start-up did not do: doc/building.md says it does not"
  relro="RELRO: applied, the region read-only once the program runs"
else
  [ "$c_library" = musl ] || fail "its RELRO region is still writable once it runs"
  relro="RELRO: not applied; musl's static-pie start-up leaves the region writable once the program runs, whatever hardening-check's \"Read-only relocations\" says of the headers"
fi
echo "hardening of $program: $relro"

commands=$(grep '"command":' "$tree/compile_commands.json" | grep -E '/(src|fuzz|benchmark)/')
[ -n "$commands" ] || fail "no compile of detcheck's own in $tree/compile_commands.json"
if grep -v -e '-fstack-clash-protection' <<< "$commands"; then
  fail "a compile above lacks -fstack-clash-protection"
fi

# Each function's name and its first instruction, as objdump shows them.
entries=$("$objdump" -d --no-show-raw-insn "$program" |
  awk '/^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); getline;
                              sub(/^ *[0-9a-f]+:[ \t]*/, ""); split($0, first, " ");
                              print name, first[1] }')
# shellcheck disable=SC2086 # one word an object
globals=$(nm --defined-only $objects | awk '$2 ~ /^[TW]$/ { print $3 }' | sort -u)
checked=$(awk 'NR == FNR { global[$1] = 1; next } ($1 in global)' <(echo "$globals") <(echo "$entries"))
[ -n "$checked" ] || fail "none of detcheck's own functions found in it"
missing=$(awk -v landing="^($landing)\$" '$2 !~ landing' <<< "$checked")
[ -z "$missing" ] || fail "these functions begin with no ${landing/|/ or }:
$missing"
for object in $objects; do
  readelf -n "$object" | grep -qE "$property" || fail "$object has no property note \"${property//.\*/...}\""
done
pads="${landing/|/ or } at all $(wc -l <<< "$checked") of detcheck's global functions, and every object of its own marked so"
if readelf -n "$program" | grep -qE "$property"; then
  enforced="enforced where the system turns it on: the program's property note says $(readelf -n "$program" | grep -oE "$property")"
else
  enforced="not enforced: the program has no property note, which the linker leaves out when a file linked in lacks it (the linker's $report option names them; on Debian 12, the C library's start files)"
fi
echo "hardening of $program: as hardening-check sees it, stack clash protection in every compile; control-flow protection: landing pads generated ($pads); $enforced"
