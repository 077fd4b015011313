#!/usr/bin/env bash
# Checks that every relative link in the Markdown files names a file that exists.
# A link's target is taken relative to the file that holds it, without any
# #anchor; links with a scheme (https:, mailto:) and bare anchors are left.
set -euo pipefail
cd "$(dirname "$0")/../.."
broken=0
links=0
while IFS= read -r -d '' file; do
  dir=$(dirname "$file")
  # Inline links and images, [text](target) and ![alt](target), and link
  # definitions, [label]: target; none inside code.
  while IFS= read -r target; do
    target=${target%%#*}
    [ -n "$target" ] || continue
    links=$((links + 1))
    if [ ! -e "$dir/$target" ]; then
      echo "$file: broken link to $target" >&2
      broken=1
    fi
  done < <(sed '/^```/,/^```/d' "$file" | sed 's/`[^`]*`//g' |
    grep -oE '\]\([^)[:space:]]+\)|^ {0,3}\[[^]]+\]: *[^[:space:]]+' |
    sed -E 's/^\]\(//; s/\)$//; s/^ *\[[^]]+\]: *//' | grep -vE '^[a-z][a-z0-9+.-]*:' || true)
done < <(git ls-files -z '*.md')
[ "$broken" = 0 ] || exit 1
echo "links: all $links relative links in the Markdown files resolve"
