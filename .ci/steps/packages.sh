#!/usr/bin/env bash
# Installs every Debian package CI needs that this machine lacks.
# The list, by purpose, is scripts/packages.sh's; CI needs them all.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/packages.sh --install build test package check cross static web release
