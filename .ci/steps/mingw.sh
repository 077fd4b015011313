#!/usr/bin/env bash
# Builds for Windows as a MinGW user there would, and runs it under Wine.
# With nothing but the compiler named (no toolchain file), in build-ci/mingw:
# the program imports only DLLs that come with Windows, and runs every
# recorded session alone in a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
alone=$(mktemp -d)
wine_started=no
clean_up() {
  if [ "$wine_started" = yes ]; then wineserver --kill || true; fi
  rm -rf "$alone"
}
trap clean_up EXIT

tree=build-ci/mingw
cmake -S . -B "$tree" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++ \
  -DBUILD_TESTING=OFF -DDETCHECK_BUILD_BENCHMARK=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$tree" -j "$(nproc)"
dlls=$(x86_64-w64-mingw32-objdump -p "$tree/detcheck.exe" | sed -n 's/^\tDLL Name: //p')
echo "MinGW build without the toolchain file imports: ${dlls//$'\n'/ }"
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
    *) echo "MinGW build: it needs $dll, which Windows does not have" >&2; exit 1 ;;
  esac
done
cp "$tree/detcheck.exe" "$alone/"
# One Wine server for all the runs, and Wine's configuration brought up to
# date before them; as in scripts/cross_test.sh, a new machine's
# configuration directory is made first.
export WINEDEBUG=-all
if [ ! -d "${WINEPREFIX:-$HOME/.wine}" ]; then
  wineboot --init
  wineserver --wait
fi
wineserver --persistent
wine_started=yes
wineboot --init
for session in tests/sessions/*.in; do
  (cd "$alone" && cmake -DPROGRAM="wine|$alone/detcheck.exe" \
    -DSESSION="$OLDPWD/${session%.in}" -DCRLF=ON -P "$OLDPWD/cmake/check_session.cmake") \
    || { echo "MinGW build, alone in its folder: $session fails" >&2; exit 1; }
done
echo "MinGW build without the toolchain file: no DLL beside Windows' own, every session passes"
