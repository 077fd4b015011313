#!/usr/bin/env bash
# Checks what the build installs: the program and its manual page, no more.
# Installed in a scratch prefix, the program runs a recorded session from
# there, and groff and mandoc find nothing to warn of in the page. The tree
# is build-ci/default, the README's (see readme_test.sh), and the
# program's hardening is checked there.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
tree=build-ci/default
cmake -S . -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)" --target detcheck >/dev/null
bash scripts/check_hardening.sh "$tree"
cmake --install "$tree" --prefix "$prefix"
bash scripts/check_program.sh "installed program" "$prefix/bin/detcheck"
[ "$(cd "$prefix" && find . -type f | sort)" = "$(printf './bin/detcheck\n./share/man/man1/detcheck.1')" ] \
  || { echo "install: not exactly the program and its man page" >&2; exit 1; }
echo "installed program: exactly two files installed"

man_page=$prefix/share/man/man1/detcheck.1
man_warnings=$(groff -man -ww -z "$man_page" 2>&1; mandoc -Tlint "$man_page" 2>&1)
[ -z "$man_warnings" ] || { echo "$man_warnings" >&2; exit 1; }
echo "man page: no warnings from groff -ww or mandoc -Tlint"
