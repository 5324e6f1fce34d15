#!/bin/sh
# Prepares the demo folder: an empty catalog is created by tavorn itself on first start.
set -eu
demo=${1:-demo}
mkdir -p "$demo"
