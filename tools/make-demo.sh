#!/bin/sh
# Prepares the demo folder: a catalog of a few boxes of diskettes, made from the sample CSV
# with the catalog tool, and two diskette images made with mtools, disk-a.img with the label
# BOX4@@DSK01 (box BOX4, disk DSK01) and disk-b.img without a label, for drives A: and B:.
# An existing demo catalog or image is kept, with what the user did to it.
set -eu
demo=${1:-demo}
build=${2:-build}
here=$(dirname "$0")
mkdir -p "$demo"
if [ ! -f "$demo/BASE.FBD" ]; then
  "$build/tavorn-fbd" load "$here/demo-catalog.csv" "$demo/BASE.FBD"
fi

export MTOOLS_SKIP_CHECK=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# put IMAGE DOS-PATH BYTES DATE: a file of BYTES bytes of text dated DATE.
put() {
  yes "$2" | head -c "$3" >"$work/file"
  touch -d "$4" "$work/file"
  mcopy -m -o -i "$1" "$work/file" "::/$2"
}
# folder IMAGE DOS-PATH DATE: a directory dated DATE.
folder() {
  mkdir -p "$work/$2"
  touch -d "$3" "$work/$2"
  mcopy -s -m -i "$1" "$work/$2" "::/$(dirname "$2" | sed 's/^\.$//')"
  rm -rf "${work:?}/$2"
}

if [ ! -f "$demo/disk-a.img" ]; then
  a="$demo/disk-a.img"
  mformat -C -f 1440 -v BOX4@@DSK01 -i "$a" ::
  put "$a" README.TXT 1811 "1995-03-14 09:26:52"
  put "$a" INSTALL.BAT 412 "1995-03-14 09:30:00"
  folder "$a" SOUNDS "1995-03-12 18:02:10"
  put "$a" SOUNDS/PLAYER.EXE 58211 "1994-11-02 21:15:40"
  put "$a" SOUNDS/DRUMS.MOD 123456 "1994-10-30 20:00:00"
  put "$a" SOUNDS/ORGAN.MOD 98304 "1994-10-31 11:11:10"
  folder "$a" SRC.OLD "1993-07-01 08:00:00"
  put "$a" SRC.OLD/PLAYER.C 20480 "1993-06-30 23:59:58"
  put "$a" SRC.OLD/PLAYER.H 1024 "1993-06-30 23:58:00"
  put "$a" SETUP.INI 96 "1995-03-14 09:31:00"
  mattrib -i "$a" +h ::/SETUP.INI
fi

if [ ! -f "$demo/disk-b.img" ]; then
  b="$demo/disk-b.img"
  mformat -C -f 720 -i "$b" ::
  put "$b" LETTER.DOC 14336 "1997-02-03 16:40:12"
  put "$b" BUDGET.WK1 6144 "1997-01-31 10:05:00"
  folder "$b" PHOTOS "1997-02-01 12:00:00"
  put "$b" PHOTOS/GARDEN.GIF 51200 "1996-08-17 14:22:30"
  put "$b" PHOTOS/HOUSE.GIF 47104 "1996-08-17 14:25:02"
fi
