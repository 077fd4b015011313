#!/usr/bin/env bash
# Fails unless the tests run every line and branch of the program.
# The tests of a Debug build, here and as the older processors, in
# build-ci/coverage; see scripts/coverage.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/coverage.sh build-ci/coverage
