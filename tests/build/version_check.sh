#!/bin/sh
# The one version the build was given, told alike by every place that tells it: each program's
# --version, the .TH line of every manual page the build made, the newest entry of
# debian/changelog (its upstream part) and of CHANGELOG.md.
# Usage: version_check.sh VERSION SOURCE_DIR BUILD_DIR PROGRAM...
version=$1 src=$2 build=$3
shift 3
fail=0
differs() {
  echo "$1 says '$2', the build's version is $version"
  fail=1
}
for program in "$@"; do
  name=$(basename "$program")
  said=$("$program" --version)
  [ "$said" = "$name $version" ] || differs "$name --version" "$said"
done
pages=$(ls "$build"/*.1 2>/dev/null)
[ -n "$pages" ] || { echo "the build made no manual page in $build"; exit 2; }
for page in $pages; do
  th=$(grep -m1 '^\.TH ' "$page")
  case $th in
  *"\"tavorn $version\""*) ;;
  *) differs "$(basename "$page")" "$th" ;;
  esac
done
debian=$(sed -n '1s/^tavorn (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[ "${debian%-*}" = "$version" ] || differs "debian/changelog" "$debian"
newest=$(sed -n 's/^## \([0-9][^ ]*\).*/\1/p' "$src/CHANGELOG.md" | head -1)
[ "$newest" = "$version" ] || differs "CHANGELOG.md" "$newest"
exit $fail
