// Moving the focus between the panels and showing and hiding them. The focus is flag 02h on at
// most one panel; each operation returns the panel that holds it afterwards, which the main loop
// keeps as the active one.
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"

namespace {

bool shown(int nt) {
  return inf[nt].flagm & PF_SHOWN;
}
bool active_and_shown(int nt) {
  return (inf[nt].flagm & PF_ACTIVE) && shown(nt);
}

void set_flag(int nt, unsigned char f) {
  inf[nt].flagm |= f;
}
void clear_flag(int nt, unsigned char f) {
  inf[nt].flagm &= static_cast<unsigned char>(~f);
}

// The focus goes from `from` to `to`.
int hand_over(int from, int to) {
  passiv_tabl(from);
  activ_tabl(to);
  return to;
}

} // namespace

// While a panel is hidden Tab changes nothing.
int tabul(int nt) {
  if (shown(nt) && shown(nt ^ 1)) return hand_over(nt, nt ^ 1);
  return nt;
}

int ctrl_F(int wnt) {
  int awnt = wnt ^ 1;
  if (shown(wnt)) {
    clear_tabl(wnt);
    return shown(awnt) ? hand_over(wnt, awnt) : wnt;
  }
  if (!(inf[wnt].flagm & PF_CREATED)) return awnt;
  show_tabl(wnt);
  return focus_after_show(wnt);
}

int focus_after_show(int wnt) {
  int awnt = wnt ^ 1;
  if (active_and_shown(awnt)) return awnt;
  return hand_over(awnt, wnt);
}

// Hides both panels, or shows again exactly those it hid; a hidden panel keeps its focus flag,
// so the one that was active comes back active.
int ctrl_O(int nt) {
  int order[2] = {nt, nt ^ 1};
  if (shown(0) || shown(1)) {
    for (int p : order)
      if (shown(p)) {
        clear_tabl(p);
        set_flag(p, PF_HIDDEN_BY_O);
      }
  } else {
    for (int p : order)
      if (inf[p].flagm & PF_HIDDEN_BY_O) {
        show_tabl(p);
        clear_flag(p, PF_HIDDEN_BY_O);
        if (inf[p].flagm & PF_ACTIVE) activ_tabl(p);
      }
  }
  return nt;
}
