// The item dialogs and the store with its collision questions. An existing record is looked up
// again just before it is written over, so that nothing between the question and the write (a
// dialog, a scan) decides which slot is written.
#include "commands/item_entry.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_rules.h"
#include "catalog/item_store.h"
#include "commands/catalog_write.h"
#include "commands/command_texts.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cstring>

namespace {

// One field of an item in its own dialog; the edited text is taken only on Enter.
int ask_field(const char* head, const char* label, char* field, int width, int two_lines) {
  char buf[80];
  std::memset(buf, ' ', sizeof buf);
  std::memcpy(buf, field, static_cast<size_t>(width));
  buf[width] = 0;
  WINDW ws = msg_window(5, 0, ATTR_WHITE);
  int done;
  if (two_lines) {
    draw_msg(&ws, " %s \n%s( %i characters )\n%30c\n%30c\n", head, label, width, ' ', ' ');
    done = getstr_long(ws.ye - 4, ws.xb + 4, buf, ATTR_CYAN);
  } else {
    draw_msg(&ws, " %s \n%s( %i characters )\n%6c\n", head, label, width, ' ');
    done = getstr(ws.ye - 3, ws.xb + 4, buf, ATTR_CYAN);
  }
  clear_msg(&ws);
  if (done) std::memcpy(field, buf, static_cast<size_t>(width));
  return done;
}

// The collision question of a copy or an input: 0 " Overwrite ", 1 "All", 2 " Skip ", -1 Esc.
int ask_collision(const char* title, const char* item, const char* question) {
  WINDW ws = msg_window(10, 1, ATTR_RED);
  draw_msg(&ws, "%s\nThe item %s\nalready exist.\n%s\n%11c\n", title, item, question, ' ');
  const char* buttons[] = {" Overwrite ", "All", " Skip ", ""};
  int chc = get_chc(&ws, buttons, ATTR_WHITE);
  clear_msg(&ws);
  return chc;
}

// S:\PATH\NAME.EXT for a copy, NAME.EXT alone for an input; cut so that "The item %s" fits.
void collision_item(char* out, const FILE_ZAP* rec, int chc) {
  char name[13];
  item_name_text(name, rec->name, rec->ext);
  if (chc == MK_COPY)
    place_text(out, WINDOW_LINE - 9, 'S', rec->path, name);
  else
    std::memcpy(out, name, sizeof name);
}

// Written over the record of the same place and name, found again now; inserted if it has gone.
int overwrite(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len) {
  if (!find(fcn, in, out, len)) return store_insert(fcn, in, out, len) ? 1 : -1;
  return store_change(fcn, out, len) ? 1 : -1;
}

// Title of the store's windows for each mode.
const char* store_title(int chc) {
  return chc == MK_COPY ? " Copy " : chc == MK_INPUT ? " Input " : " Edit ";
}

} // namespace

void refuse_item(const char* title, const char* item, const char* why) {
  WINDW ws = msg_window(10, 1, ATTR_RED);
  draw_msg(&ws, "%s\nThe item %s\n%s\n%11c\n", title, item, why, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
}

const char* typed_name_unfit(const char* name, const char* ext) {
  if (!item_name_fault(name, ext)) return nullptr;
  if (name[0] == '.') return "can't be named so: a name\ncan't begin with a dot";
  if (std::memchr(name, '\\', 8) || std::memchr(ext, '\\', 3))
    return "can't be named so: a name\ncan't hold a \\";
  return "can't be named so";
}

int getrecs(FILE_ZAP* out, const char* head) {
  if (!ask_field(head, "Box", out->box, 6, 0)) return 0;
  if (!ask_field(head, "Disk", out->disk, 5, 0)) return 0;
  if (!ask_field(head, "Info", out->info, 60, 1)) return 0;
  setdatetime(out);
  return 1;
}

int mkfile(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len, int chc) {
  if (reserved_for_program(out->path, out->name)) {
    char item[WINDOW_LINE + 1];
    collision_item(item, out, chc);
    refuse_item(store_title(chc), item, RESERVED_WHY);
    return 0;
  }
  if (!find(fcn, in, out, len)) {
    if (chc != MK_COPY && !getrecs(out, " Input item ")) return 0;
    return store_insert(fcn, in, out, len) ? 1 : -1;
  }
  char item[WINDOW_LINE + 1];
  collision_item(item, out, chc);
  if ((in->attr == ATTR_PART) != (out->attr == ATTR_PART)) {
    refuse_item(store_title(chc), item,
                in->attr == ATTR_PART ? "can't be stored: a part\nof that name is there."
                                      : "can't be stored: an item\nof that name is there.");
    return 0;
  }
  if (chc == MK_COPY) {
    if (!(owrwrt & 0x01)) {
      int chosen = ask_collision(" Copy ", item, "Do you wish to write over the old file?");
      if (chosen == 1) owrwrt |= 0x01;
      if (chosen != 0 && chosen != 1) return 0;
    }
    return overwrite(fcn, in, out, len);
  }
  if (chc == MK_INPUT) {
    int chosen = ask_collision(" Input ", item, "Do you wish to overwrite it?");
    if (chosen != 0 && chosen != 1) return 0;
  }
  std::memcpy(out->box, in->box, sizeof out->box);
  std::memcpy(out->disk, in->disk, sizeof out->disk);
  std::memcpy(out->info, in->info, sizeof out->info);
  out->ndsk = in->ndsk;
  if (!getrecs(out, " Edit item ")) return 0;
  return overwrite(fcn, in, out, len);
}
