#!/usr/bin/env bash
# Checks that clang-format would change nothing in any C++ file, nor Prettier in any JavaScript file.
set -euo pipefail
cd "$(dirname "$0")/../.."
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: nothing to change"
# Prettier, of the version that package-lock.json pins, with the settings
# of .prettierrc.json, on the files that .prettierignore leaves it.
[ -x node_modules/.bin/prettier ] || npm ci --no-audit --no-fund
npm run --silent format:check
