#!/usr/bin/env bash
# Checks that clang-format would change nothing in any C++ file.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: nothing to change"
