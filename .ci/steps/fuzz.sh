#!/usr/bin/env bash
# Runs each of the three fuzz targets for 20 s (or the seconds given).
# Their chatter goes to a log that is shown only when a target fails. The
# tree is build-ci/fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if bash fuzz/fuzz.sh "${1:-20}" build-ci/fuzz > "$log" 2>&1; then
  grep -E '^== |^Done ' "$log"
else
  tail -n 60 "$log"
  exit 1
fi
