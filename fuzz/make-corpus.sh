#!/bin/sh
# Remakes the seed corpus of every fuzz target in fuzz/corpus/, from the catalog tool of the
# build folder $1 and the same tools the tests make their fixtures with (mkfs.fat, mtools).
# The seeds are kept small: images are cut after their last used cluster.
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus
fbd=$build/tavorn-fbd
export MTOOLS_SKIP_CHECK=1 PATH="$PATH:/usr/sbin:/sbin"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$corpus"/key_decoder "$corpus"/catalog_open "$corpus"/fat_image "$corpus"/image_format \
         "$corpus"/image_message "$corpus"/notes "$corpus"/csv_reader "$corpus"/help_file

# Keys, function keys, an Alt key, SGR and X10 mouse reports, a bracketed paste, a lone Esc.
k=$corpus/key_decoder
printf '\000\001abc\033[A\033[B\033OP\033[15~\033[1;5D' >"$k/cursor-and-function-keys"
printf '\001\007\033[<0;10;5M\033[<0;10;5m\033[<64;3;3M\033[<35;20;7M' >"$k/sgr-mouse"
printf '\002\011\033[M !!\033[M#!!\033a\033' >"$k/x10-mouse-and-alt"
printf '\003\004\033[200~pasted\033[201~\302\251\320\226' >"$k/paste-and-utf8"

# Catalogs and their CSV: the demo catalog, a few rows of it, one with a deleted slot.
c=$corpus/csv_reader
cp "$here/../tools/demo-catalog.csv" "$c/demo"
head -6 "$here/../tools/demo-catalog.csv" >"$c/six-rows"
printf '\357\273\277' >"$c/bom-crlf-quoted"
head -3 "$here/../tools/demo-catalog.csv" | sed 's/$/\r/' >>"$c/bom-crlf-quoted"
printf '"\\GAMES","A ""B""",TXT,file,1994-05-03,14:36:00,12,"BOX,1",,2,"note, with comma"\r\n' \
  >>"$c/bom-crlf-quoted"
d=$corpus/catalog_open
"$fbd" load "$c/six-rows" "$tmp/six.fbd" >/dev/null
cp "$tmp/six.fbd" "$d/six-records"
printf '*' | dd of="$tmp/six.fbd" bs=1 seek=350 conv=notrunc 2>/dev/null
head -c 800 "$tmp/six.fbd" >"$d/deleted-slot-torn-tail"
head -40 "$here/../tools/demo-catalog.csv" >"$tmp/forty.csv"
rm -f "$d/forty-records"
"$fbd" load "$tmp/forty.csv" "$d/forty-records" >/dev/null

# Diskettes: a label, a folder two levels deep, notes files, a hidden file.
f=$corpus/fat_image
img=$tmp/disk.img
mkfs.fat -C -f 1 -r 16 -s 1 "$img" 64 >/dev/null
mlabel -i "$img" ::BOX1@@DSK1@
mmd -i "$img" ::GAMES ::GAMES/OLD
printf 'hello\r\n' | mcopy -i "$img" - ::README.TXT
printf 'README.TXT The first file\r\n"LONG NAME.TXT" quoted\r\nGAMES folder\004data\r\n' |
  mcopy -i "$img" - ::DESCRIPT.ION
mattrib -i "$img" +h ::DESCRIPT.ION
printf 'A package\r\nof  two lines\032after' | mcopy -i "$img" - ::GAMES/FILE_ID.DIZ
printf 'x' | mcopy -i "$img" - ::GAMES/OLD/TETRIS.EXE
head -c 12288 "$img" >"$f/label-folders-notes"
mkfs.fat -C -f 2 -s 2 "$tmp/plain.img" 64 >/dev/null
printf 'one\r\n' | mcopy -i "$tmp/plain.img" - ::ONE.TXT
head -c 16384 "$tmp/plain.img" >"$f/no-label-two-fats"

# The marks of the container formats, a raw boot sector, and messages of the decoding child.
i=$corpus/image_format
printf 'IMD 1.18: 01/01/2000 00:00:00\r\nnote\032' >"$i/imagedisk"
printf 'TD\000\025' >"$i/teledisk"
printf '\037\213\010\000' >"$i/gzip"
printf 'PK\003\004\024\000' >"$i/zip"
head -c 512 "$img" >"$i/boot-sector"
m=$corpus/image_message
printf '\000\002\000\000\000' >"$m/one-sector-message"
head -c 512 /dev/zero >>"$m/one-sector-message"
printf '\003\000\000\000abc\000\002\000\000\000' >"$m/rewrite-answer"
head -c 513 /dev/zero >>"$m/rewrite-answer"

# Notes files as diskettes carry them.
n=$corpus/notes
printf 'README.TXT The first file\r\n"LONG NAME.TXT" quoted\r\nGAMES folder\004data\r\n' >"$n/descript"
printf 'A package\r\nof  two\tlines\032after' >"$n/file-id"

# Help files: the real one, one cut short, one without page 1.
h=$corpus/help_file
cp "$build/tavorn.hlp" "$h/built"
head -c 700 "$build/tavorn.hlp" >"$h/cut-short"
printf 'preamble\002page two\r\n\014' | tr '\000-\377' '\153-\377\000-\152' >"$h/no-first-page"
