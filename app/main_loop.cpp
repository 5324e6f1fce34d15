// The polling main loop: each pass reads the mouse, follows the pointer with its picture, turns
// presses on the top row and the key bar into key codes, reads a waiting key, and dispatches.
#include "app/startup.h"
#include "app/tavorn.h"
#include "commands/commands.h"
#include "disk/panel_source.h"
#include "panels/panel_mouse.h"
#include "panels/panel_navigation.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"

namespace {

// Panel operations that do not move the focus, by key code.
struct PanelKey {
  int code;
  void (*op)(int nt);
};
constexpr PanelKey panel_keys[] = {
    {KC_MINUS, [](int nt) { plus_minus(nt, 0); }},
    {KC_PLUS, [](int nt) { plus_minus(nt, 1); }},
    {KC_ENTER, enter},
    {KC_F1, [](int) { key_f1(); }},
    {KC_F1 + 1, key_f2},
    {KC_F1 + 2, key_f3},
    {KC_F1 + 3, key_f4},
    {KC_F1 + 4, key_f5},
    {KC_F1 + 5, key_f6},
    {KC_F1 + 6, key_f7},
    {KC_F1 + 7, key_f8},
    {KC_HOME, home},
    {KC_UP, up},
    {KC_PGUP, pgup},
    {KC_LEFT, left},
    {KC_RIGHT, right},
    {KC_END, end},
    {KC_DOWN, down},
    {KC_PGDN, pgdn},
    {KC_INS, ins},
};

} // namespace

int dispatch_key(int key, int nt, int* quit) {
  switch (key) {
  case KC_TAB: return tabul(nt);
  case KC_F9: return key_f9(nt);
  case KC_F10: *quit = key_F10(); return nt;
  case KC_CTRL_F1: return ctrl_F(0);
  case KC_CTRL_F2: return ctrl_F(1);
  case KC_ALT_F1: return alt_F(0);
  case KC_ALT_F2: return alt_F(1);
  }
  for (const PanelKey& k : panel_keys)
    if (k.code == key) k.op(nt);
  return nt;
}

int run_tavorn() {
  int mode;
  if (!start_tavorn(&mode)) return 1;
  int nt = 1, key = KC_IDLE, quit = 1, mw = 2, my, mx;
  while (quit != 0) {
    int mb = inmouse(&my, &mx, &mw);
    mouseformcursor(my, mx);
    if (mb != 0) {
      if (my == 0)
        key = KC_F9;
      else if (my == rows)
        key = mousefunkey(my, mx);
      else
        nt = mousepress(nt, mb, my, mx);
    }
    if (bios_key_waiting()) key = inkey();
    nt = dispatch_key(key, nt, &quit);
    key = KC_IDLE;
  }
  stop_tavorn(mode);
  return 0;
}
