#!/bin/sh
# What the Makefile installs to build and test, debian/control's Build-Depends names too, so that
# the package builds where only its Build-Depends were installed. The compiler comes with
# build-essential and clang-format only checks the sources, so neither is named there.
# Usage: build_depends_check.sh SOURCE_DIR
src=$1
wanted=$(sed -n '/^\(TEST_\)\{0,1\}PACKAGES *:=/,/[^\\]$/p' "$src/Makefile" |
  sed 's/^[A-Z_]* *:=//; s/\\$//' | tr ' ' '\n' | grep -v -x -e '' -e 'g++' -e 'clang-format')
[ -n "$wanted" ] || { echo "no package list found in $src/Makefile"; exit 2; }
named=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" |
  sed 's/^Build-Depends://; s/([^)]*)//g; s/<[^>]*>//g; s/:any//g' | tr ',|' '\n\n' | tr -d ' ')
fail=0
for p in $wanted; do
  # gzip is Essential, so every Debian system has it.
  [ "$p" = gzip ] && continue
  if ! printf '%s\n' "$named" | grep -q -x -- "$p"; then
    echo "the Makefile installs $p, which debian/control's Build-Depends leave out"
    fail=1
  fi
done
exit $fail
