#!/usr/bin/env bash
# Runs a built detcheck on the recorded full pass and checks it as recorded:
# the output byte for byte, nothing on standard error, status 0.
#   bash scripts/check_program.sh WHAT [EMULATOR...] PROGRAM
# WHAT names the program in the one line that says how it went.
set -euo pipefail
what=${1:?usage: scripts/check_program.sh WHAT [EMULATOR...] PROGRAM}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
# check_session.cmake takes the command's words split by |. It works in a
# scratch directory of its own under the current one, and keeps it, with
# the output, where the run fails.
command=$(IFS='|'; echo "$*")
if ! cmake -DPROGRAM="$command" -DSESSION="$root/tests/sessions/full_pass" \
  -P "$root/cmake/check_session.cmake"; then
  echo "$what: not as recorded" >&2
  exit 1
fi
echo "$what: output matches"
