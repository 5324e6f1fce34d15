#!/bin/sh
# Remakes the README's screenshot, doc/screenshot.png, from the real tavorn in a pseudo-terminal:
# a diskette image made here with mtools in drive A, listed as a DISK table beside a part of the
# demo catalog, with the Copy question open. The screen is read back as the PC held it (code
# page 866 characters and PC attributes) and drawn by ansilove with its code page 866 font, so
# the picture is the PC's screen and not one terminal's colours.
# Usage: tools/screenshot.sh [BUILD-DIR] [OUT.png]; needs a build with tavorn, tavorn-fbd,
# tavorn.hlp and screen-capture (make screenshot builds them), mtools and ansilove.
set -eu
build=$(cd "${1:-build}" && pwd)
out=${2:-doc/screenshot.png}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tavorn-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/tavorn-fbd" load "$here/demo-catalog.csv" "$work/BASE.FBD"
cp "$build/tavorn.hlp" "$work/"

# A 1.44 MB diskette of box GAMES1, disk DSK03, with a few files of the early nineties.
mkdir "$work/files"
file() { # name size date
  head -c "$2" /dev/zero | tr '\0' 'x' >"$work/files/$1"
  touch -d "$3" "$work/files/$1"
}
file LEMMINGS.EXE 97280 "1991-02-14 10:20"
file LEMMINGS.DAT 214532 "1991-02-14 10:21"
file LEVEL01.LEM 3840 "1991-02-14 10:21"
file LEVEL02.LEM 3912 "1991-02-14 10:21"
file LEVEL03.LEM 4096 "1991-02-14 10:22"
file LEVEL04.LEM 4170 "1991-02-14 10:22"
file MAIN.DAT 60116 "1991-02-14 10:22"
file VGAGR.DAT 41982 "1991-02-14 10:23"
file ADLIB.DAT 9210 "1991-02-14 10:23"
file CGAGR.DAT 22480 "1991-02-14 10:23"
file INSTALL.BAT 1024 "1991-02-14 10:24"
file README.TXT 4870 "1991-03-02 17:05"
file DIGGER.COM 62336 "1983-08-01 12:00"
file DIGGER.SCO 128 "1993-07-09 19:30"
file SOKOBAN.EXE 48720 "1988-05-17 09:12"
file SOKOBAN.LVL 8034 "1988-05-17 09:12"
file TETRIS.EXE 51204 "1987-06-06 06:06"
file TETRIS.HI 256 "1994-01-23 22:41"
file SETUP.CFG 233 "1992-11-30 21:48"
file HISCORE.TXT 1300 "1994-04-01 08:15"
mformat -C -i "$work/disk.img" -f 1440 -v GAMES1DSK03 ::
mcopy -m -i "$work/disk.img" "$work/files/"* ::

# Alt+F1 and A: drive A in the left panel; Down and Enter into GAMES on the right; Tab, the
# lemmings files selected with Ins, and F5 asks where they go.
"$build/screen-capture" "$work/screen.bin" "$work" "$build/tavorn" -a disk.img <<'STEPS'
wait 10Quit
key Alt+F1
wait  A 
key Right
key Enter
wait lemmings
settle
key Down
key Enter
wait \GAMES
key Tab
settle
key Down
key Down
key Down
key Down
key Ins
key Ins
key Ins
key Ins
settle
key F5
wait Cancel
settle
STEPS

ansilove -q -f cp866 -c 80 -b 9 -i -t bin -o "$out" "$work/screen.bin"
echo "wrote $out"
