// Giving a panel a new source. The panel model sits below the drive choice, so the choice of
// source, which asks the drive choice and then resets and refills the panel, lives here.
#include "disk/panel_source.h"
#include "disk/drive_choice.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "screen/video.h"

int setn_tabl(int nt) {
  unsigned char letter = choose_drive(nt);
  if (letter == 27) return 0;
  inf[nt].drive = letter;
  inf[nt].nr = letter == 'S' ? rows - 10 : rows - 6;
  reset_panel(nt);
  return 1;
}

int create_tabl(int nt) {
  if (!setn_tabl(nt)) return 0;
  fill_buff(nt);
  show_tabl(nt);
  inf[nt].flagm |= PF_CREATED;
  return 1;
}

// Cancelled, the focus stays with the panel that had it.
int alt_F(int wnt) {
  if (!create_tabl(wnt)) return (inf[wnt].flagm & PF_ACTIVE) ? wnt : wnt ^ 1;
  return focus_after_show(wnt);
}
