#!/bin/sh
# Remakes the README's pictures of the web site, doc/site-part.png and doc/site-search.png: the
# demo catalog made into a site by tavorn-fbd html, a part page and a search shown by headless
# Chromium at the size of a small browser window.
# Usage: tools/site-screenshot.sh [BUILD-DIR] [OUT-DIR]; needs tavorn-fbd built and chromium.
set -eu
build=$(cd "${1:-build}" && pwd)
out=$(cd "${2:-doc}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tavorn-site-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/tavorn-fbd" load "$here/demo-catalog.csv" "$work/BASE.FBD"
"$build/tavorn-fbd" html "$work/BASE.FBD" "$work/site" --title "The club's diskettes"

sandbox=""
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox
shot() { # page picture
  chromium --headless --disable-gpu $sandbox --no-first-run --disable-extensions \
    --disable-background-networking --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=960,420 --virtual-time-budget=3000 --screenshot="$2" "file://$work/site/$1" \
    >/dev/null 2>&1
  [ -s "$2" ] || { echo "no picture of $1" >&2; exit 1; }
}
# Parts are numbered in the Find list's order: the root, \DOCS, \GAMES, \UTILS.
shot p/2.html "$out/site-part.png"
shot "search.html?q=*.exe" "$out/site-search.png"
echo "made $out/site-part.png and $out/site-search.png"
