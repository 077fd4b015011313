#!/usr/bin/env bash
# The Debian packages that each purpose needs, listed once, here: CI installs
# from this list, release.sh checks it, and the documents print from it.
#   bash scripts/packages.sh [--apt | --missing | --install] PURPOSE...
# With no flag, prints the packages one to a line. --apt prints the line
# that installs them; --missing prints those this machine lacks, and fails
# if there are any; --install installs those (as root, for CI).
# The purposes:
#   build    build and run the program
#   test     the tests and the benchmark
#   package  Debian and RPM packages made with cpack
#   check    CI's analyses: formatting, clang-tidy, the sanitizers, fuzzing,
#            coverage, older processors, the manual page's lint, the
#            hardening of the programs; and ccache, for CI's many builds
#   cross    the builds for aarch64 and Windows, tested under emulation
#   web      the WebAssembly build, the page made from it, its test in
#            Chromium, Firefox and WebKit
#   release  scripts/release.sh
set -euo pipefail

# One row a package: its name, a command that shows it is there (or -), and
# the purposes that need it. A package with a command counts as there when
# the command is on PATH, however it was installed (Node.js or CMake, say,
# may come from elsewhere); N stands for the major version of clang.
table="
cmake                        cmake                         build release
g++                          g++                           build release
libgtest-dev                 -                             test
libbenchmark-dev             -                             test
dpkg-dev                     dpkg-shlibdeps                package release
file                         file                          package release
rpm                          rpmbuild                      package release
clang                        clang                         check web release
clang-format                 clang-format                  check
ccache                       ccache                        check
devscripts                   hardening-check               check release
clang-tidy                   run-clang-tidy                check
libclang-rt-N-dev            -                             check
gcovr                        gcovr                         check
qemu-user                    qemu-x86_64                   check cross
groff-base                   groff                         check
mandoc                       mandoc                        check
g++-aarch64-linux-gnu        aarch64-linux-gnu-g++         cross release
g++-mingw-w64-x86-64-posix   x86_64-w64-mingw32-g++-posix  cross release
googletest                   -                             cross
wine                         wine                          cross
wine64                       -                             cross
lld-N                        -                             web release
wasi-libc                    -                             web release
libc++-N-dev-wasm32          -                             web release
libc++abi-N-dev-wasm32       -                             web release
libclang-rt-N-dev-wasm32     -                             web release
binaryen                     wasm-opt                      web release
nodejs                       node                          web release
npm                          npm                           web release
chromium                     chromium                      web
firefox-esr                  firefox-esr                   web
webkit2gtk-driver            WebKitWebDriver               web
xvfb                         Xvfb                          web
git                          git                           release
gzip                         gzip                          release
lintian                      lintian                       release
rpmlint                      rpmlint                       release
minisign                     minisign                      release
"
purposes=" build test package check cross web release "
# Packages installed without the packages they recommend, which nothing
# here needs: devscripts, for hardening-check, would bring some eighty.
lean=" devscripts "

usage() {
  echo "usage: scripts/packages.sh [--apt | --missing | --install] PURPOSE..." >&2
  echo "purposes:$purposes" >&2
  exit 2
}

mode=list
updated=no
case ${1:-} in
  --apt | --missing | --install) mode=${1#--}; shift ;;
  -*) usage ;;
esac
[ $# -gt 0 ] || usage
for purpose in "$@"; do
  [[ $purposes == *" $purpose "* ]] || usage
done

# The major version of clang: of the one installed, else of the one that
# Debian's package clang would install.
clang_major() {
  if command -v clang >/dev/null; then
    clang -dumpversion | cut -d . -f 1
  else
    apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -n 1
  fi
}

# The rows for the purposes asked for, each package once, in the table's order.
rows=()
while read -r package command needed_by; do
  [ -n "$package" ] || continue
  for purpose in "$@"; do
    if [[ " $needed_by " == *" $purpose "* ]]; then
      rows+=("$package $command")
      break
    fi
  done
done <<< "$table"
if [[ " ${rows[*]} " == *-N[-\ ]* ]]; then
  # On a fresh machine apt may know of no clang yet: CI installs it first.
  if [ "$mode" = install ] && ! command -v clang >/dev/null; then
    apt-get update
    updated=yes
    apt-get install -y clang
  fi
  major=$(clang_major)
  [ -n "$major" ] || { echo "scripts/packages.sh: cannot tell which clang Debian has" >&2; exit 1; }
  rows=("${rows[@]//-N/-$major}")
fi

# Whether the package in ROW is there: its command is on PATH, or, for a
# package with none named, dpkg has it installed.
present() {
  local package=${1%% *} command=${1#* }
  if [ "$command" != - ]; then
    command -v "$command" >/dev/null
    return
  fi
  # A package removed but for its configuration files is missing too.
  dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'
}

packages=()
for row in "${rows[@]}"; do
  if [ "$mode" = list ] || [ "$mode" = apt ] || ! present "$row"; then
    packages+=("${row%% *}")
  fi
done
case $mode in
  list) printf '%s\n' "${packages[@]}" ;;
  apt) echo "sudo apt install ${packages[*]}" ;;
  missing)
    [ ${#packages[@]} -eq 0 ] || { printf '%s\n' "${packages[@]}"; exit 1; } ;;
  install)
    if [ ${#packages[@]} -gt 0 ]; then
      [ "$updated" = yes ] || apt-get update
      full=()
      lean_packages=()
      for package in "${packages[@]}"; do
        if [[ $lean == *" $package "* ]]; then lean_packages+=("$package"); else full+=("$package"); fi
      done
      [ ${#full[@]} -eq 0 ] || apt-get install -y "${full[@]}"
      [ ${#lean_packages[@]} -eq 0 ] || apt-get install -y --no-install-recommends "${lean_packages[@]}"
    fi ;;
esac
