// The polling main loop: each pass reads the mouse, follows the pointer with its picture, turns
// presses on the top row and the key bar into key codes, hands the wheel to the panels, reads a
// waiting key, and dispatches.
#include "app/startup.h"
#include "app/tavorn.h"
#include "commands/command_table.h"
#include "commands/commands.h"
#include "panels/panel_mouse.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"

int dispatch_key(int key, int nt) {
  const COMMAND* c = command_for_key(key);
  return c ? c->run(nt) : nt;
}

int main_pass(int nt) {
  static int mw = 2; // the working button, kept from pass to pass
  int key = KC_IDLE, my, mx;
  int mb = inmouse(&my, &mx, &mw);
  int wheel = m_wheel();
  mouseformcursor(my, mx);
  if (mb != 0 && m_on_screen(my, mx)) { // off the grid nothing acts
    if (my == 0)
      key = KC_F9;
    else if (my == rows)
      key = mousefunkey(my, mx);
    else
      nt = mousepress(nt, mb, my, mx);
  }
  if (wheel != 0) nt = mousewheel(nt, wheel, my, mx);
  if (bios_key_waiting()) key = inkey();
  return dispatch_key(key, nt);
}

int run_tavorn() {
  int mode;
  if (!start_tavorn(&mode)) return 1;
  int nt = 1;
  quit = 1;
  while (quit != 0) nt = main_pass(nt);
  stop_tavorn(mode);
  return 0;
}
