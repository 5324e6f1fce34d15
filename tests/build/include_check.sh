#!/bin/sh
# Compiles a file holding the one include HEADER with a library's own include flags, and says
# whether the build let it through as EXPECTED (ok) or refused it for want of the header
# (refused). Usage: include_check.sh CXX EXPECTED HEADER -I... (the library's include flags)
cxx=$1 expected=$2 header=$3
shift 3
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
printf '#include "%s"\n' "$header" >"$dir/probe.cpp"
if "$cxx" -std=c++20 -fsyntax-only "$@" "$dir/probe.cpp" >"$dir/out" 2>&1; then
  got=ok
elif grep -q "$header: No such file or directory" "$dir/out"; then
  got=refused
else
  cat "$dir/out"
  echo "the probe of $header failed for another reason"
  exit 1
fi
[ "$got" = "$expected" ] && exit 0
echo "$header: expected $expected, the build said $got"
exit 1
