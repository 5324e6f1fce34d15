// Selecting items one by one (Ins) and by a name mask (+ and -). Parts, ".." included, are
// never selected, so sel always counts the items drawn in the selected colour.
#include "base/blank_strings.h"
#include "catalog/name_mask.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/windows.h"

char fltr[13] = "*.*         ";

namespace {

// False when the user left the mask editor with Esc; the mask keeps what was typed.
bool ask_mask(int set) {
  WINDW ws = msg_window(5, 1, ATTR_WHITE);
  if (set)
    draw_msg(&ws, " Select \nSelect the items\n%12c\n", ' ');
  else
    draw_msg(&ws, " Unselect \nUnselect the items\n%12c\n", ' ');
  int ok = getstr(ws.ye - 3, ws.xb + 4, fltr, ATTR_CYAN);
  clear_msg(&ws);
  return ok != 0;
}

} // namespace

void ins(int nt) {
  INFO_STRU& p = inf[nt];
  if (p.load == 0 || !(p.flagm & PF_SHOWN)) return;
  if (tab[nt][p.cap + p.csp].attr != ATTR_PART) {
    toggle_item(nt, p.cap + p.csp);
    draw_rabbit(nt, static_cast<unsigned int>(p.csp), ATTR_CYAN);
    draw_info(nt);
  }
  down(nt);
}

void toggle_item(int nt, int item) {
  ITEM_STRU& it = tab[nt][item];
  if (it.attr == ATTR_PART) return;
  if (it.color == COLOR_PLAIN) {
    it.color = COLOR_SELECTED;
    inf[nt].sel++;
  } else {
    it.color = COLOR_PLAIN;
    inf[nt].sel--;
  }
}

void plus_minus(int nt, int set) {
  INFO_STRU& p = inf[nt];
  if (!(p.flagm & PF_SHOWN)) return;
  if (!ask_mask(set)) return;
  char name[8], ext[3];
  namesplit(fltr, name, ext);
  unsigned char from = set ? COLOR_PLAIN : COLOR_SELECTED;
  unsigned char to = set ? COLOR_SELECTED : COLOR_PLAIN;
  for (int pos = 0; pos < p.load; pos++) {
    ITEM_STRU& it = tab[nt][pos];
    if (it.attr == ATTR_PART || it.color != from || !compare(nt, pos, name, ext)) continue;
    it.color = to;
    p.sel += set ? 1 : -1;
  }
  fill_tabl(nt);
  info_tabl(nt);
  activ_tabl(nt);
}

int compare(int nt, int pos, const char* name, const char* ext) {
  const ITEM_STRU& it = tab[nt][pos];
  return mask_fits(it.name, it.ext, name, ext);
}
