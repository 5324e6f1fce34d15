#!/bin/sh
# What a built program links and holds: the catalog tool no terminal library and no symbol of
# the screen, the program no inspection call or counter of the tests.
# Usage: binary_check.sh fbd|program BINARY
kind=$1 bin=$2
fail=0
symbols=$(nm -C "$bin") || exit 2
has() { printf '%s\n' "$symbols" | grep -q -- "$1"; }
case $kind in
fbd)
  has ' openf(' || { echo "nm shows no openf in $bin"; exit 2; }
  if ldd "$bin" | grep -E 'libtinfo|libncurses'; then
    echo "$bin links a terminal library"
    fail=1
  fi
  for s in TerminalConsole key_decoder_feed draw_msg get_chc show_tabl vid_mem console_present \
    bios_key_read; do
    if has "$s"; then
      echo "$bin holds $s"
      fail=1
    fi
  done
  ;;
program)
  has 'console_present' || { echo "nm shows no console_present in $bin"; exit 2; }
  for s in console_push_mark console_keys_queued console_mouse_queued console_cursor_state \
    console_report_mode clock_fix clock_fix_hundredths drive_opens idx_steps mapped_bytes_read; do
    if has "\\b$s\\b"; then
      echo "$bin holds $s"
      fail=1
    fi
  done
  ;;
esac
exit $fail
