// The polling main loop: each pass reads the mouse, follows the pointer with its picture, turns
// presses on the top row and the key bar into key codes, reads a waiting key, and dispatches.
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

int run_tavorn() {
  int mode;
  if (!start_tavorn(&mode)) return 1;
  int nt = 1, key = KC_IDLE, mw = 2, my, mx;
  quit = 1;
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
    nt = dispatch_key(key, nt);
    key = KC_IDLE;
  }
  stop_tavorn(mode);
  return 0;
}
