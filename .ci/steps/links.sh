#!/usr/bin/env bash
# Checks that every relative link in the Markdown files names a file that exists.
# A link's target is taken relative to the file that holds it, without any
# #anchor; links with a scheme (https:, mailto:) and bare anchors are left.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The targets of the links in the Markdown file $1, one a line: inline
# links and images, [text](target) and ![alt](target), and link
# definitions, [label]: target; none inside code, and none with a scheme.
# shellcheck disable=SC2016 # the backquotes are Markdown's, for sed to match
link_targets() {
  sed '/^```/,/^```/d' "$1" | sed 's/`[^`]*`//g' |
    grep -oE '\]\([^)[:space:]]+\)|^ {0,3}\[[^]]+\]: *[^[:space:]]+' |
    sed -E 's/^\]\(//; s/\)$//; s/^ *\[[^]]+\]: *//' | grep -vE '^[a-z][a-z0-9+.-]*:' || true
}
broken=0
links=0
while IFS= read -r -d '' file; do
  dir=$(dirname "$file")
  while IFS= read -r target; do
    target=${target%%#*}
    [ -n "$target" ] || continue
    links=$((links + 1))
    if [ ! -e "$dir/$target" ]; then
      echo "$file: broken link to $target" >&2
      broken=1
    fi
  done < <(link_targets "$file")
done < <(git ls-files -z '*.md')
[ "$broken" = 0 ] || exit 1
echo "links: all $links relative links in the Markdown files resolve"
