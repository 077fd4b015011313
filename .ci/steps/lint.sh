#!/usr/bin/env bash
# Checks every shell script with shellcheck, and every JavaScript file with ESLint.
# The shell scripts are the files named *.sh and those whose first line
# runs bash or sh; shellcheck reports everything down to its style notes.
# ESLint, of the version that package-lock.json pins, applies its
# recommended rules as eslint.config.js sets them (npm run lint). Any
# finding fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then scripts+=("$file"); fi
done < <(git ls-files -z)
echo "+ shellcheck on ${#scripts[@]} scripts"
shellcheck "${scripts[@]}"
echo "shellcheck: no finding"
npm ci --no-audit --no-fund
echo "+ npm run lint"
npm run --silent lint
echo "eslint: no finding"
