// The two panels' state and item tables, and setting them up at start-up. Giving a panel a new
// source (the catalog or a drive) asks the drive choice, one layer up, in
// drive_ui/panel_source.cpp.
#include "panels/panel_model.h"
#include "panels/panel_draw.h"
#include "panels/panel_navigation.h"
#include "screen/video.h"

#include <cstring>

INFO inf;
ITEM_STRU* tab[2];
long maxitems;

// Root path, no flags, no items: what a panel is before it is first filled from a source.
void reset_panel(int nt) {
  INFO_STRU& p = inf[nt];
  std::memset(p.path, ' ', sizeof p.path);
  p.flagm = p.flage = 0;
  p.sel = p.load = p.bap = p.bsp = p.cap = p.csp = p.eap = p.esp = 0;
  clear_return_stack(nt);
  clear_disk_dir(nt);
}

void init_inf(int nt) {
  for (int p = 0; p < 2; p++) {
    inf[p].drive = 'S';
    reset_panel(p);
    inf[p].nr = rows - 10;
    inf[p].xb = p * 40;
    // The screen was just cleared by the mode switch: hiding a panel later shows a cleared area.
    save_video(0, inf[p].xb, rows - 2, inf[p].xb + 39, reinterpret_cast<char*>(inf[p].saptr));
  }
  fill_buff(nt);
  inf[nt].flagm |= PF_CREATED;
  show_tabl(nt);
  activ_tabl(nt);
}
