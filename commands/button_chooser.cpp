// The chooser over items placed anywhere on the screen, used for the help viewer's buttons:
// arrows, Space, Enter, Esc, hot keys and the mouse. A cancel comes back as the last item, which
// callers make their way out.
#include "commands/menus.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

#include <cstring>

namespace {

// What one key does to the current item; sets *done when it chooses or cancels.
int chooser_key(const MENU* list, int numb, int cur, key k, bool* done) {
  char c = k.ch[0];
  unsigned char scan = static_cast<unsigned char>(k.ch[1]);
  if (c == 13) return *done = true, cur;
  if (c == 27) return *done = true, -1;
  if (c == ' ') return cur + 1;
  if (c != 0) {
    for (int i = 0; i < numb; i++)
      if (c == list[i].hotk || c == list[i].hotk + 32) cur = i, *done = true;
    return cur;
  }
  if (scan == SC_UP || scan == SC_LEFT) return cur - 1;
  if (scan == SC_DOWN || scan == SC_RIGHT) return cur + 1;
  return cur;
}

} // namespace

// A press (or a double click) on an item makes it current; the next poll with nothing new, a
// release or the button held still, chooses it when the pointer is still on it.
int barorpad_menu(const MENU* list, int numb, const int* colors, int chc, const char* end_scans,
                  unsigned char* ended_by) {
  int cur = chc, ld = 0, work = 2;
  if (ended_by) *ended_by = 0;
  bool done = false;
  while (!done) {
    for (int i = 0; i < numb; i++)
      draw_barorpad_item(list[i].y, list[i].x, list[i].item, list[i].hotk, colors[i == cur ? 1 : 2],
                         colors[3]);
    int my, mx;
    int ev = inmouse(&my, &mx, &work);
    if (ev == ME_LEFT || ev == ME_RIGHT || ev == ME_MIDDLE || ev == ME_DOUBLE) {
      for (int i = 0; i < numb; i++)
        if (menu_item_at(list[i], my, mx)) cur = i;
      ld = 1;
    } else if (ev == ME_NONE && ld) {
      if (!menu_item_at(list[cur], my, mx)) cur = -1;
      done = true;
      ld = 0;
    }
    if (!done && bios_key_waiting()) {
      key k = read_key();
      unsigned char scan = static_cast<unsigned char>(k.ch[1]);
      if (k.ch[0] == 0 && ended_by && end_scans && scan && std::strchr(end_scans, scan)) {
        *ended_by = scan;
        return cur;
      }
      cur = chooser_key(list, numb, cur, k, &done);
    }
    if (cur < 0) cur = numb - 1;
    if (cur > numb - 1) cur = 0;
  }
  return cur;
}
