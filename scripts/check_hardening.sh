#!/usr/bin/env bash
# Checks the hardening of the program in a Linux build tree, x86-64 or
# aarch64, dynamic or static, as built (not stripped).
#   bash scripts/check_hardening.sh BUILD_TREE
# Debian's hardening-check, where it can see: PIE, the stack protector,
# _FORTIFY_SOURCE, RELRO and immediate binding in a dynamic program; RELRO
# and immediate binding in a static one, whose C library calls it cannot
# tell apart, so the symbol table shows the stack protector and
# _FORTIFY_SOURCE there. It cannot judge control-flow protection, which it
# reads from a note that Debian's C start files lack; nor stack clash
# protection in a program with no frame large enough to probe, so every
# compile of detcheck's own must have -fstack-clash-protection. Last, each
# of detcheck's own functions that another file may call (a global symbol
# of its objects) must begin with a landing pad for an indirect call:
# endbr64 on x86-64, bti or paciasp on aarch64. The packages' and the
# release's programs are these programs, stripped. Needs hardening-check
# (Debian: devscripts) and, for aarch64, aarch64-linux-gnu-objdump.
set -euo pipefail
tree=${1:?usage: scripts/check_hardening.sh BUILD_TREE}
program=$tree/detcheck
fail() {
  echo "hardening of $program: $*" >&2
  exit 1
}
[ -f "$program" ] || fail "no such program"

machine=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
case $machine in
  *X86-64*) objdump=objdump landing='endbr64' ;;
  *AArch64*) objdump=aarch64-linux-gnu-objdump landing='bti|paciasp' ;;
  *) fail "not an x86-64 or aarch64 program: $machine" ;;
esac
unseen=(--nocfprotection)
# Read whole before grep -q: with pipefail, a writer cut off early fails.
dynamic=$(readelf -d "$program")
if ! grep -q '(NEEDED)' <<< "$dynamic"; then
  unseen+=(--nopie --nostackprotector --nofortify)
  symbols=$(nm "$program")
  grep -qw __stack_chk_fail <<< "$symbols" || fail "no stack protector in its symbol table"
  grep -qE ' __[a-z_]+_chk$' <<< "$symbols" || fail "no checked C library call in its symbol table"
fi
# hardening-check disassembles with the objdump on PATH: for aarch64, the
# one that knows it.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
ln -s "$(command -v "$objdump")" "$tools/objdump"
if [ ${#unseen[@]} -gt 1 ]; then
  echo "hardening-check, below, leaves aside PIE, the stack protector and _FORTIFY_SOURCE, which it reads from the dynamic symbols a static program lacks; the symbol table showed the last two."
fi
echo "hardening-check, below, leaves aside control-flow protection, whose note Debian's C start files lack, and finds no stack clash probe, since no frame is large enough to need one; the checks after it prove both."
PATH=$tools:$PATH hardening-check "${unseen[@]}" "$program" || fail "hardening-check finds something missing, above"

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
objects=$(find "$tree/CMakeFiles/detcheck_core.dir" "$tree/CMakeFiles/detcheck.dir" -name '*.o')
# shellcheck disable=SC2086
globals=$(nm --defined-only $objects | awk '$2 ~ /^[TW]$/ { print $3 }' | sort -u)
checked=$(awk 'NR == FNR { global[$1] = 1; next } ($1 in global)' <(echo "$globals") <(echo "$entries"))
[ -n "$checked" ] || fail "none of detcheck's own functions found in it"
missing=$(awk -v landing="^($landing)\$" '$2 !~ landing' <<< "$checked")
[ -z "$missing" ] || fail "these functions begin with no ${landing/|/ or }:
$missing"
echo "hardening of $program: as hardening-check sees it, stack clash protection in every compile, and ${landing/|/ or } at all $(wc -l <<< "$checked") of detcheck's global functions"
