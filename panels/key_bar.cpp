// The key bar on the bottom row, drawn for the active panel's kind: key numbers in 07h, six-
// character labels in 30h, on a grid of eight columns that the mouse code reads back. The labels
// come from the command table at start-up; a key without a command shows blanks.
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "screen/palette.h"
#include "screen/video.h"

namespace {

constexpr const char* BLANK = "      ";
// Per key: the BASE label, then the DISK label.
const char* labels[10][2] = {
    {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK},
    {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK}, {BLANK, BLANK},
};

} // namespace

void set_key_label(int fkey, const char* base, const char* disk) {
  if (fkey < 1 || fkey > 10) return;
  labels[fkey - 1][0] = base ? base : BLANK;
  labels[fkey - 1][1] = disk ? disk : BLANK;
}

void draw_key_bar(int nt) {
  int kind = inf[nt].drive == 'S' ? 0 : 1;
  for (int key = 1; key <= 9; key++) {
    int x = 8 * (key - 1);
    write_char(rows, x, static_cast<char>('0' + key), ATTR_DARK);
    write_string(rows, x + 1, labels[key - 1][kind], ATTR_CYAN);
  }
  write_string(rows, 72, "10", ATTR_DARK);
  write_string(rows, 74, labels[9][kind], ATTR_CYAN);
}
