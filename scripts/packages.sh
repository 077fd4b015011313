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
#   check    CI's analyses: formatting, the scripts' linters (ESLint and
#            Prettier from the lock file), clang-tidy, the sanitizers, fuzzing,
#            coverage, older processors, the manual page's lint, the
#            hardening of the programs; and ccache, for CI's many builds
#   cross    the builds for aarch64 and Windows, tested under emulation
#   static   the static programs, linked with musl, for x86-64 and aarch64
#   web      the WebAssembly build, the page made from it, its test in
#            Chromium, Firefox and WebKit, and pdflatex for the LaTeX it
#            copies
#   release  scripts/release.sh
# Node.js must be of the version configure asks for, or later: where this
# machine's packages offer only an older one, the flags say so plainly, the
# line leaves nodejs out and the list of those missing names it. npm is
# named only where no npm is there and the nodejs to be installed does not
# bring its own, as NodeSource's does, which conflicts with Debian's npm.
# A package of another architecture (NAME:arm64) needs that architecture
# added to dpkg first: the line adds it, and so does --install.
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
shellcheck                   shellcheck                    check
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
musl-dev                     -                             static release
musl-dev:arm64               -                             static release
googletest                   -                             cross
wine                         wine                          cross
wine64                       -                             cross
lld-N                        -                             web release
wasi-libc                    -                             web release
libc++-N-dev-wasm32          -                             web release
libc++abi-N-dev-wasm32       -                             web release
libclang-rt-N-dev-wasm32     -                             web release
binaryen                     wasm-opt                      web release
llvm                         llvm-objcopy                  release
nodejs                       node                          web release
npm                          npm                           web release
chromium                     chromium                      web
firefox-esr                  firefox-esr                   web
webkit2gtk-driver            WebKitWebDriver               web
xvfb                         Xvfb                          web
texlive-latex-base           pdflatex                      web
git                          git                           release
gzip                         gzip                          release
lintian                      lintian                       release
rpmlint                      rpmlint                       release
minisign                     minisign                      release
"
purposes=" build test package check cross static web release "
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

# Node.js: the major version that the build needs, as configure checks
# it, and the one that Debian's nodejs would install (NodeSource's, where
# its packages are set up, stands in for Debian's, and brings npm).
node_minimum=$(sed -n 's/^set(DETCHECK_NODE_MINIMUM \([0-9]*\))$/\1/p' "$(dirname "$0")/../cmake/node_check.cmake")
node_candidate=$(apt-cache policy nodejs 2>/dev/null | sed -n 's/^  Candidate: //p')
major_of() { sed -E 's/^([0-9]+:)?v?([0-9]+).*/\2/; s/^[^0-9].*//' <<< "$1"; }
# Whether a Node.js recent enough is on PATH.
node_there() {
  local major
  major=$(major_of "$(node --version 2>/dev/null)")
  [ -n "$major" ] && [ "$major" -ge "$node_minimum" ]
}
# Whether npm comes with Node.js: it is on PATH, or the nodejs to be
# installed holds it, and conflicts with Debian's npm.
npm_with_node() {
  command -v npm >/dev/null && return
  [ "$node_candidate" != "(none)" ] && [ -n "$node_candidate" ] || return 1
  apt-cache show "nodejs=$node_candidate" 2>/dev/null | grep -m 1 '^Provides:' | grep -qw npm
}
node_wanted=no
for row in "${rows[@]}"; do [ "${row%% *}" = nodejs ] && node_wanted=yes; done
if [ "$mode" != list ] && [ "$node_wanted" = yes ]; then
  kept=()
  node_missing=no
  if ! node_there; then
    candidate_major=$(major_of "$node_candidate")
    [ -n "$candidate_major" ] && [ "$candidate_major" -ge "$node_minimum" ] || node_missing=yes
  fi
  # Where the packages have no Node.js recent enough, the line leaves it
  # and npm out, and the list of those missing names nodejs; nothing is
  # installed.
  for row in "${rows[@]}"; do
    case ${row%% *} in
      nodejs) [ "$node_missing" = yes ] && [ "$mode" = apt ] && continue ;;
      npm) { [ "$node_missing" = yes ] || npm_with_node; } && continue ;;
    esac
    kept+=("$row")
  done
  rows=("${kept[@]}")
  if [ "$node_missing" = yes ]; then
    echo "scripts/packages.sh: the WebAssembly build's tests and the page need Node.js $node_minimum or later," \
      "and this machine's packages offer ${candidate_major:+only Node.js }${candidate_major:-none}: install" \
      "Node.js $node_minimum from the Node.js project's packages (NodeSource's, say), then run this again" >&2
    [ "$mode" != install ] || exit 1
  fi
fi

# Whether the package in ROW is there: its command is on PATH, or, for a
# package with none named, dpkg has it installed.
present() {
  local package=${1%% *} command=${1#* }
  if [ "$package" = nodejs ]; then
    node_there
    return
  fi
  if [ "$command" != - ]; then
    command -v "$command" >/dev/null
    return
  fi
  # A package removed but for its configuration files is missing too; one
  # named without an architecture is this machine's own, or for all.
  local wanted
  wanted="($(dpkg --print-architecture)|all)"
  [[ $package != *:* ]] || wanted=${package#*:}
  dpkg-query -W -f '${Architecture} ${Status}\n' "$package" 2>/dev/null \
    | grep -qE "^$wanted install ok installed\$"
}

packages=()
for row in "${rows[@]}"; do
  if [ "$mode" = list ] || [ "$mode" = apt ] || ! present "$row"; then
    packages+=("${row%% *}")
  fi
done
# The architectures of others that the packages need and dpkg lacks.
foreign=()
for package in "${packages[@]}"; do
  [[ $package == *:* ]] || continue
  architecture=${package#*:}
  if ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx "$architecture" \
    && [[ " ${foreign[*]} " != *" $architecture "* ]]; then
    foreign+=("$architecture")
  fi
done
case $mode in
  list) printf '%s\n' "${packages[@]}" ;;
  apt)
    line=
    for architecture in "${foreign[@]}"; do line+="sudo dpkg --add-architecture $architecture && "; done
    [ ${#foreign[@]} -eq 0 ] || line+="sudo apt update && "
    echo "${line}sudo apt install ${packages[*]}" ;;
  missing)
    [ ${#packages[@]} -eq 0 ] || { printf '%s\n' "${packages[@]}"; exit 1; } ;;
  install)
    if [ ${#packages[@]} -gt 0 ]; then
      for architecture in "${foreign[@]}"; do
        dpkg --add-architecture "$architecture"
        updated=no
      done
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
