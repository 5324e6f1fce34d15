// The table of commands and what reads it at start-up. Rows run in the order of the usage text:
// the function keys, then the panel keys; each pad of the menu lists its rows in this order too,
// and a row joins a pad by naming it. A key without a command yet simply has no row. A menu
// text's hot key is the one capital letter of it that is that letter, so that it alone is
// drawn in the hot key's colour ("uNselect", "fInd": the F of Alt+F7 stays plain).
#include "commands/command_table.h"
#include "commands/boxes_command.h"
#include "commands/commands.h"
#include "commands/find_command.h"
#include "drive_ui/panel_source.h"
#include "panels/panel_draw.h"
#include "panels/panel_navigation.h"
#include "screen/keyboard.h"

namespace {

// A panel operation that leaves the focus where it is.
template <void (*op)(int)> int keep(int nt) {
  op(nt);
  return nt;
}

int select_by_mask(int nt) {
  plus_minus(nt, 1);
  return nt;
}
int unselect_by_mask(int nt) {
  plus_minus(nt, 0);
  return nt;
}
int help(int nt) {
  key_f1();
  return nt;
}
// Hides both panels or shows again those it hid, from the menu's Left (0) or Right (1) pad;
// the focus stays where it was.
template <int wnt> int hide_both(int nt) {
  ctrl_O(wnt);
  return nt;
}
int ask_quit(int nt) {
  quit = key_F10();
  return nt;
}

} // namespace

// One row a command, laid out by hand: the formatter would put every field of a long row on a
// line of its own.
// clang-format off
const COMMAND command_table[] = {
    {KC_F1, 0, 1, {"Help  ", "Help  "}, "  Help           F1 ", 'H', "F1", "help", help, PAD_FILES},
    {KC_F1 + 1, 0, 2, {"      ", "Label "}, "  Label          F2 ", 'L', "F2",
     "a diskette's label: its box and disk", keep<key_f2>, PAD_FILES},
    {KC_F1 + 2, 0, 3, {"InpItm", "      "}, "  InpItm         F3 ", 'I', "F3", "type in an item",
     keep<key_f3>, PAD_FILES},
    {KC_F1 + 3, 0, 4, {"EdtItm", "      "}, "  EdtItm         F4 ", 'E', "F4",
     "edit an item's box, disk and note", keep<key_f4>, PAD_FILES},
    {KC_F1 + 4, 0, 5, {"Copy  ", "Copy  "}, "  Copy           F5 ", 'C', "F5",
     "copy items into the other panel's part", keep<key_f5>, PAD_FILES},
    {KC_F1 + 5, 0, 6, {"RenMov", "      "}, "  Ren/Mov        F6 ", 'R', "F6",
     "rename an item or move items", keep<key_f6>, PAD_FILES},
    {KC_F1 + 6, 0, 7, {"MkPart", "      "}, "  MkPart         F7 ", 'M', "F7", "make a part",
     keep<key_f7>, PAD_FILES},
    {KC_F1 + 7, 0, 8, {"Delete", "      "}, "  Delete         F8 ", 'D', "F8",
     "delete items or an empty part", keep<key_f8>, PAD_FILES},
    {KC_F9, 0, 9, {"PullDn", "PullDn"}, nullptr, 0, "F9", "the pull-down menu", key_f9},
    {KC_F10, 0, 10, {"Quit  ", "Quit  "}, nullptr, 0, "F10", "quit", ask_quit},
    {KC_UP, 0, 0, {}, nullptr, 0, "arrows", "move the bar", keep<up>},
    {KC_DOWN, 0, 0, {}, nullptr, 0, nullptr, nullptr, keep<down>},
    {KC_LEFT, 0, 0, {}, nullptr, 0, nullptr, nullptr, keep<left>},
    {KC_RIGHT, 0, 0, {}, nullptr, 0, nullptr, nullptr, keep<right>},
    {KC_PGUP, 0, 0, {}, nullptr, 0, "PgUp PgDn", "a page back or on", keep<pgup>},
    {KC_PGDN, 0, 0, {}, nullptr, 0, nullptr, nullptr, keep<pgdn>},
    {KC_CTRL_PGDN, 0, 0, {}, "  Next image  Ctrl+PgDn ", 'N', "Ctrl+PgDn/PgUp",
     "the next or previous image in the drive", [](int nt) { return change_image(nt, 1); },
     PAD_OPTIONS},
    {KC_CTRL_PGUP, 0, 0, {}, "  pRev image  Ctrl+PgUp ", 'R', nullptr, nullptr,
     [](int nt) { return change_image(nt, -1); }, PAD_OPTIONS},
    {KC_HOME, 0, 0, {}, nullptr, 0, "Home End", "the first or the last item", keep<home>},
    {KC_END, 0, 0, {}, nullptr, 0, nullptr, nullptr, keep<end>},
    {KC_ENTER, 0, 0, {}, nullptr, 0, "Enter", "enter a part, or leave it through ..",
     keep<enter>},
    {KC_INS, 0, 0, {}, nullptr, 0, "Ins", "select the item under the bar", keep<ins>},
    {KC_PLUS, 0, 0, {}, "  Select     ", 'S', "+", "select by a mask", select_by_mask,
     PAD_COMMANDS},
    {KC_MINUS, 0, 0, {}, "  uNselect   ", 'N', "-", "unselect by a mask",
     unselect_by_mask, PAD_COMMANDS},
    {KC_TAB, 0, 0, {}, nullptr, 0, "Tab", "the other panel", tabul},
    {0, 0, 0, {}, "  Panel      ", 'P', nullptr, nullptr, hide_both<0>, PAD_LEFT},
    {0, 0, 0, {}, "  Panel      ", 'P', nullptr, nullptr, hide_both<1>, PAD_RIGHT},
    {KC_CTRL_F1, 0, 0, {}, "  On/Off     ", 'O', "Ctrl+F1 Ctrl+F2",
     "hide or show the left or right panel", [](int) { return ctrl_F(0); }, PAD_LEFT},
    {KC_CTRL_F2, 0, 0, {}, "  On/Off     ", 'O', nullptr, nullptr, [](int) { return ctrl_F(1); },
     PAD_RIGHT},
    {KC_ALT_F1, 0, 0, {}, "  Driver...  ", 'D', "Alt+F1 Alt+F2",
     "what the left or right panel shows: the catalog or a drive", [](int) { return alt_F(0); },
     PAD_LEFT},
    {KC_ALT_F2, 0, 0, {}, "  Driver...  ", 'D', nullptr, nullptr, [](int) { return alt_F(1); },
     PAD_RIGHT},
    {KC_ALT_F7, KC_CTRL_F, 0, {}, "  fInd           Alt+F7 ", 'I', "Alt+F7 Ctrl+F",
     "find items in the whole catalog by name, box, disk and note", alt_F7, PAD_OPTIONS},
    {KC_CTRL_B, 0, 0, {}, "  boXes          Ctrl+B ", 'X', "Ctrl+B",
     "what each box and diskette holds; rename them, find duplicates", ctrl_B, PAD_OPTIONS},
};
// clang-format on
const int command_count = sizeof command_table / sizeof command_table[0];

const COMMAND* command_for_key(int key) {
  if (key == KC_NONE || key == KC_IDLE) return nullptr;
  for (const COMMAND& c : command_table)
    if (c.key == key || c.key2 == key) return &c;
  return nullptr;
}

void install_key_bar() {
  for (const COMMAND& c : command_table)
    if (c.bar) set_key_label(c.bar, c.label[0], c.label[1]);
}
