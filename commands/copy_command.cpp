// F5, Copy: the selected items of the active panel, or the item under its bar, become records
// in the part the other panel shows, which must be a BASE table. From a DISK table each may be
// given a note; from a BASE table the records keep box, disk and note. Parts are never copied.
#include "catalog/catalog_file.h"
#include "catalog/item_store.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/command_texts.h"
#include "commands/commands.h"
#include "commands/copy_move.h"
#include "panels/panel_draw.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/warnings.h"

#include <cstdio>
#include <cstring>

namespace {

// " Add " takes a note for the item, starting from the one the item has (from the diskette's
// DESCRIPT.ION or FILE_ID.DIZ), kept whether its editor ends with Enter or Esc; " All " asks no
// more for the rest of the command. " All " and " Skip " keep the item's own note.
void ask_note(WINDW* ws, const char* name) {
  ws->attr = ATTR_RED;
  ws->middle = 1;
  draw_msg(ws, " Item Info \nDo you wish to add info about the item\n%s\n%c\n", name, ' ');
  const char* buttons[] = {" Add ", " All ", " Skip ", ""};
  int chc = get_chc(ws, buttons, ATTR_WHITE);
  clear_msg(ws);
  if (chc == 1) owrwrt |= 0x80;
  if (chc != 0) return;
  char note[61];
  std::memcpy(note, outbuff.info, 60);
  note[60] = 0;
  ws->attr = ATTR_WHITE;
  draw_msg(ws, " Add Info \nInfo( %i characters )\n%30c\n%30c\n", 60, ' ', ' ');
  getstr_long(ws->ye - 4, ws->xb + 4, note, ATTR_CYAN);
  clear_msg(ws);
  std::memcpy(outbuff.info, note, 60);
}

// One item into the other panel's part; mkfile's result. The window is left open.
int copy_item(WINDW* ws, int nt, const ITEM_STRU& it, bool ask, int blank) {
  int ant = nt ^ 1;
  char name[13];
  item_name_text(name, it.name, it.ext);
  record_from_item(&outbuff, it, inf[ant].drive, inf[ant].path);
  if (ask) ask_note(ws, name);
  int stored = progress_store(ws, " Copy ", "Copying", name, blank, ant);
  if (stored == 1) progress_stored(ws);
  return stored;
}

// A selected item: from a DISK table its note is asked until the user answered " All ".
int copy_selected(WINDW* ws, int nt, ITEM_STRU& it) {
  return copy_item(ws, nt, it, !is_base(nt) && !(owrwrt & 0x80), 18);
}

// 0 when the user cancelled: the command then ends without a refresh.
int copy_single(WINDW* ws, int nt) {
  ITEM_STRU& it = current_item(nt);
  char name[13], place[64], question[40];
  item_name_text(name, it.name, it.ext);
  std::snprintf(question, sizeof question, "Copy the item %s to", name);
  if (!ask_place(ws, " Copy ", question, " Copy ", nt ^ 1, place)) return 0;
  int stored = copy_item(ws, nt, it, !is_base(nt), 19);
  if (stored >= 0) it.color = COLOR_PLAIN;
  if (stored == 1) flush_catalog(fcfbd);
  clear_msg(ws);
  return 1;
}

} // namespace

void key_f5(int nt) {
  INFO_STRU& src = inf[nt];
  int ant = nt ^ 1;
  if (src.load == 0) return;
  if (!is_base(ant)) {
    message(1);
    return;
  }
  owrwrt = 0;
  WINDW ws = msg_window(4, 1, ATTR_WHITE);
  int set = 0;
  if (src.sel) {
    char place[64], question[40];
    std::snprintf(question, sizeof question, "Copy %i selected %s to", src.sel,
                  count_word(src.sel));
    if (!ask_place(&ws, " Copy ", question, " Copy ", ant, place)) return;
    set = each_selected(&ws, nt, copy_selected);
  }
  if (set == 0 && current_item(nt).attr != ATTR_PART && !copy_single(&ws, nt)) return;
  flush_catalog(fcfbd);
  inf[ant].csp = 0;
  refill(ant);
  refill_other(ant, false); // this panel, when it shows the same part
  inf[ant].flagm |= PF_CREATED;
  show_tabl(ant);
  show_tabl(nt);
  activ_tabl(nt);
}
