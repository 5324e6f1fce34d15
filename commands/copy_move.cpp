// The destination dialog and the progress window of Copy and Move. The progress window always
// names the place the item really goes to, the other panel's part, whatever the dialog's field
// was edited to. The bar runs on the window's blank line from its first text column up to the
// blank before the right frame: characters 219 (full) and 177 (shaded), attribute 70h.
#include "commands/copy_move.h"
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"
#include "commands/command_texts.h"
#include "commands/item_entry.h"
#include "commands/item_pace.h"
#include "panels/panel_model.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/video.h"

namespace {

void draw_bar(const WINDW* ws, int full) {
  for (int x = ws->xb + 4; x < ws->xe - 5; x++)
    write_char(ws->ye - 3, x, x - (ws->xb + 4) < full ? '\xDB' : '\xB1', ATTR_WHITE);
}

} // namespace

int ask_place(WINDW* ws, const char* title, const char* question, const char* button, int ant,
              char* place) {
  const char* buttons[] = {button, " Cancel ", ""};
  return ask_place_of(ws, title, question, buttons, ant, place) == 0;
}

int ask_place_of(WINDW* ws, const char* title, const char* question, const char** buttons, int ant,
                 char* place) {
  if (refuse_read_only()) return -1;
  place_field(place, 63, inf[ant].drive, inf[ant].path);
  *ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(ws, "%s\n%s\n%s\n%64c\n%64c\n", title, question, place, ' ', ' ');
  int n = 0;
  while (buttons[n][0]) n++;
  int chc = get_str_chc(ws, buttons, place, ATTR_CYAN);
  clear_msg(ws);
  if (chc == n) return 0; // Enter in the field answers with the first button
  return chc < 0 || chc == n - 1 ? -1 : chc;
}

int progress_store(WINDW* ws, const char* title, const char* verb, const char* name, int blank,
                   int ant) {
  char dest[WINDOW_LINE + 1];
  place_text(dest, WINDOW_LINE, inf[ant].drive, inf[ant].path, name);
  *ws = msg_window(4, 1, ATTR_WHITE);
  draw_msg(ws, "%s\n%s the item\n%s\nto\n%s\n%*c\n", title, verb, name, dest, blank, ' ');
  draw_bar(ws, (ws->xe - ws->xb - 9) / 2);
  return mkfile(fcfbd, &inbuff, &outbuff, lbuff, MK_COPY);
}

void progress_stored(WINDW* ws) {
  draw_bar(ws, ws->xe - ws->xb);
  item_pause(100);
}
