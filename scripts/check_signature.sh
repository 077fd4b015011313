#!/usr/bin/env bash
# Checks that the release in DIR was signed by the holder of PUBLIC_KEY:
# minisign verifies SHA256SUMS.minisig over SHA256SUMS with that key.
#   bash scripts/check_signature.sh DIR PUBLIC_KEY
# Prints minisign's verdict and exits 0 if the signature holds, else names
# the fault on standard error and exits 1.
set -euo pipefail
release=${1:?usage: scripts/check_signature.sh DIR PUBLIC_KEY}
key=${2:?usage: scripts/check_signature.sh DIR PUBLIC_KEY}
[ -f "$release/SHA256SUMS.minisig" ] || { echo "check_signature.sh: $release: no SHA256SUMS.minisig" >&2; exit 1; }
if ! minisign -V -p "$key" -m "$release/SHA256SUMS" -x "$release/SHA256SUMS.minisig"; then
  echo "check_signature.sh: $release/SHA256SUMS: not signed by the key in $key" >&2
  exit 1
fi
