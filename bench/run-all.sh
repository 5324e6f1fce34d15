#!/bin/sh
# Runs every benchmark program built in BUILD_DIR/bench and every other script in this folder
# (each given BUILD_DIR); the exit status is 1 when any of them missed its goal or failed.
set -u
build=${1:?usage: sh bench/run-all.sh BUILD_DIR}
here=$(dirname "$0")
status=0
for b in "$build"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
for s in "$here"/*.sh; do
  [ -f "$s" ] || continue
  [ "$(basename "$s")" = run-all.sh ] && continue
  echo "== $(basename "$s")"
  sh "$s" "$build" || status=1
done
exit $status
