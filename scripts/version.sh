#!/usr/bin/env bash
# Prints detcheck's version, from the project() line of CMakeLists.txt
# (which release.sh checks against the changelog's top entry); every script
# that needs it asks here.
#   bash scripts/version.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(detcheck VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "scripts/version.sh: no version in CMakeLists.txt" >&2; exit 1; }
echo "$version"
