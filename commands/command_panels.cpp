// The refill keeps the panel's invariants: sel counts the selected items (none, after a fill),
// cap + csp < load, csp within the page, and cap > 0 only while every page after the first is
// full.
#include "commands/command_panels.h"
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"
#include "commands/item_pace.h"
#include "panels/panel_draw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

bool is_base(int nt) {
  return inf[nt].drive == 'S';
}

bool is_shown(int nt) {
  return inf[nt].flagm & PF_SHOWN;
}

ITEM_STRU& current_item(int nt) {
  return tab[nt][inf[nt].cap + inf[nt].csp];
}

void refill(int nt) {
  INFO_STRU& p = inf[nt];
  fill_buff(nt);
  p.sel = 0;
  // An empty table leaves early because the clamp below would get load - 1 = -1 as its upper
  // bound, under its lower bound 0.
  if (p.load == 0) {
    p.cap = p.csp = 0;
    return;
  }
  int w = 3 * p.nr;
  // With nr 18 a page holds w = 54 items: cap 10 and csp 53 on a table cut to 60 give item 59,
  // then cap 6 and csp 53.
  int item = std::clamp(p.cap + p.csp, 0, p.load - 1);
  p.cap = std::clamp(p.cap, 0, std::max(p.load - w, 0));
  // Takes effect when csp lay beyond the page, as after nr became smaller: the page moves until
  // item is its last entry.
  if (item - p.cap >= w) p.cap = item - w + 1;
  p.csp = item - p.cap;
}

namespace {

using ITEM_KEY = std::array<char, sizeof ITEM_STRU::name + sizeof ITEM_STRU::ext>;

ITEM_KEY key_of(const ITEM_STRU& it) {
  ITEM_KEY k;
  std::memcpy(k.data(), it.name, sizeof it.name);
  std::memcpy(k.data() + sizeof it.name, it.ext, sizeof it.ext);
  return k;
}

// A refill that keeps the selection of the items still there: the user's choice in the other
// panel outlives a change made from this one, so that a command run there on the selection
// never falls through to the item under the bar.
void refill_keeping_selection(int nt) {
  std::vector<ITEM_KEY> chosen;
  for (int i = 0; i < inf[nt].load; i++)
    if (tab[nt][i].color == COLOR_SELECTED) chosen.push_back(key_of(tab[nt][i]));
  refill(nt);
  std::sort(chosen.begin(), chosen.end());
  for (int i = 0; i < inf[nt].load; i++) {
    if (!std::binary_search(chosen.begin(), chosen.end(), key_of(tab[nt][i]))) continue;
    tab[nt][i].color = COLOR_SELECTED;
    inf[nt].sel++;
  }
}

} // namespace

void refill_other(int nt, bool reached) {
  int ant = nt ^ 1;
  if (!is_base(ant) || !is_base(nt)) return;
  if (!reached && !blncmp(inf[ant].path, inf[nt].path, sizeof inf[nt].path)) return;
  refill_keeping_selection(ant);
  if (is_shown(ant)) show_tabl(ant);
}

void refresh_panels(int nt) {
  refill(nt);
  refill_other(nt, true);
  show_tabl(nt);
  activ_tabl(nt);
}

namespace {

int each_selected_paced(WINDW* ws, int nt, int (*one)(WINDW* ws, int nt, ITEM_STRU& it)) {
  int last = -1, set = 0;
  for (int i = inf[nt].load - 1; i >= 0 && last < 0; i--)
    if (tab[nt][i].color == COLOR_SELECTED) last = i;
  for (int i = 0; i <= last; i++) {
    ITEM_STRU& it = tab[nt][i];
    if (it.color != COLOR_SELECTED) continue;
    ws->sa = nullptr;
    int got = one(ws, nt, it);
    if (got == ITEM_PASSED) continue;
    if (got != ITEM_FAILED) {
      it.color = COLOR_PLAIN;
      inf[nt].sel--;
      set = 1;
      if (i == last) flush_catalog(fcfbd);
    }
    if (ws->sa) clear_msg(ws);
    if (got == ITEM_FAILED) return -1;
  }
  return set;
}

} // namespace

// The pauses of one run over the selected items are paced by how many there are.
int each_selected(WINDW* ws, int nt, int (*one)(WINDW* ws, int nt, ITEM_STRU& it)) {
  pace_items(inf[nt].sel);
  int set = each_selected_paced(ws, nt, one);
  pace_items(1);
  return set;
}
