#!/usr/bin/env bash
# Checks how scripts/release.sh refuses and fails, as a table of cases.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/release_test.sh
