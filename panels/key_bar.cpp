// The key bar on the bottom row, drawn for the active panel's kind: key numbers in 07h, six-
// character labels in 30h, on a grid of eight columns that the mouse code reads back.
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "screen/video.h"

namespace {

constexpr int ATTR_NUMBER = 0x07;
constexpr int ATTR_LABEL = 0x30;

// Per key: the BASE label, then the DISK label.
constexpr const char* LABELS[10][2] = {
    {"Help  ", "Help  "}, {"      ", "Label "}, {"InpItm", "      "}, {"EdtItm", "      "},
    {"Copy  ", "Copy  "}, {"RenMov", "      "}, {"MkPart", "      "}, {"Delete", "      "},
    {"PullDn", "PullDn"}, {"Quit  ", "Quit  "},
};

} // namespace

void draw_key_bar(int nt) {
  int kind = inf[nt].drive == 'S' ? 0 : 1;
  for (int key = 1; key <= 9; key++) {
    int x = 8 * (key - 1);
    write_char(rows, x, static_cast<char>('0' + key), ATTR_NUMBER);
    write_string(rows, x + 1, LABELS[key - 1][kind], ATTR_LABEL);
  }
  write_string(rows, 72, "10", ATTR_NUMBER);
  write_string(rows, 74, LABELS[9][kind], ATTR_LABEL);
}
