#!/bin/sh
# Prepares the demo folder: a catalog of a few boxes of diskettes, made from the sample CSV
# with the catalog tool. An existing demo catalog is kept, with what the user added to it.
set -eu
demo=${1:-demo}
build=${2:-build}
here=$(dirname "$0")
mkdir -p "$demo"
if [ ! -f "$demo/BASE.FBD" ]; then
  "$build/tavorn-fbd" load "$here/demo-catalog.csv" "$demo/BASE.FBD"
fi
