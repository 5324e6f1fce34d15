// F8, Delete, in the catalog only: the selected items after a two-stage confirmation, each shown
// as it goes (half a second, or a share of one second for them all when that is shorter), or the
// item under the bar after one question; a part only when nothing lies in it, with its own record
// and every ".." record it holds. Records are only marked deleted, and their slots are reused by
// later items.
#include "base/blank_strings.h"
#include "catalog/archive_records.h"
#include "catalog/catalog_file.h"
#include "catalog/item_record.h"
#include "catalog/item_store.h"
#include "commands/archive_moves.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/command_texts.h"
#include "commands/commands.h"
#include "commands/item_pace.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/warnings.h"
#include "screen/windows.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* answ[] = {" Delete ", " Cancel ", ""};

// The record that find looks for and delete_rec writes, marked, over the one found.
void record_for_delete(const ITEM_STRU& it, const char* path) {
  record_from_item(&outbuff, it, 'S', path);
  std::memset(outbuff.info, ' ', sizeof outbuff.info);
}

// The records under the item (an archive's members), found before anything is deleted.
std::vector<FILE_ZAP> members_under(const ITEM_STRU& it, const char* path) {
  std::vector<FILE_ZAP> recs;
  if (it.attr == ATTR_PART) return recs;
  FILE_ZAP rec;
  record_from_item(&rec, it, 'S', path);
  records_under(fcfbd, rec, &recs);
  return recs;
}

// The item that outbuff names, found before, after its members (delete_records: deepest
// first), so that no member is ever left without its item; looked up again just before it is
// marked. 0 after a failed write.
int delete_item(const std::vector<FILE_ZAP>& members) {
  if (members.empty()) return store_delete(fcfbd, &outbuff, lbuff);
  FILE_ZAP item = outbuff;
  if (!delete_records(members)) return 0;
  outbuff = item;
  return !find(fcfbd, &inbuff, &outbuff, lbuff) || store_delete(fcfbd, &outbuff, lbuff);
}

// The blue question and the red one drawn over it, which recolours DELETING in yellow on red.
int confirm_selected(WINDW* ws, WINDW* wm, int sel, const char* part, long members) {
  const char* word = count_word(sel);
  if (members > 0)
    draw_msg(ws, " Delete \nYou have selected %i %s\nand the %li archived %s in them\n%11c\n", sel,
             word, members, members == 1 ? "member" : "members", ' ');
  else
    draw_msg(ws, " Delete \nYou have selected %i %s\n%11c\n", sel, word, ' ');
  if (get_chc(ws, answ, ATTR_CYAN) != 0) {
    clear_msg(ws);
    return 0;
  }
  char line[64];
  std::snprintf(line, sizeof line, "You are DELETING %i selected %s", sel, word);
  draw_msg(wm, " Delete \n%s\nfrom\n%s\n%11c\n", line, part, ' ');
  int at = wm->xb + 3 + (wm->width - static_cast<int>(std::strlen(line))) / 2 + 8;
  write_string_attr(wm->yb + 2, at, at + 7, 0x4E);
  const char* repl[] = {" Ok ", " Cancel ", ""};
  int chc = get_chc(wm, repl, ATTR_WHITE);
  clear_msg(wm);
  clear_msg(ws);
  return chc == 0;
}

int gone; // selected items whose records had gone when their turn came

// A selected item whose record is not found (changed meanwhile through the other panel) is
// passed over and counted; an archive's members go with it.
int delete_selected(WINDW* ws, int nt, ITEM_STRU& it) {
  std::vector<FILE_ZAP> members = members_under(it, inf[nt].path);
  record_for_delete(it, inf[nt].path);
  if (!find(fcfbd, &inbuff, &outbuff, lbuff)) return gone++, ITEM_PASSED;
  char name[13];
  item_name_text(name, it.name, it.ext);
  draw_msg(ws, " Delete \nDeleting the item\n%s\n", name);
  if (!delete_item(members)) return ITEM_FAILED;
  item_pause(500);
  return ITEM_DONE;
}

// A file item after its question, which names how many members an archive takes with it; 0
// when the user declined (no refresh then).
int delete_file(WINDW* ws, int nt, ITEM_STRU& it) {
  char name[13];
  item_name_text(name, it.name, it.ext);
  std::vector<FILE_ZAP> members = members_under(it, inf[nt].path);
  long count = members_of(members);
  if (count > 0)
    draw_msg(ws, " Delete \nDo you wish to delete the archive\n%s\nand the %li %s in it\n%11c\n",
             name, count, count == 1 ? "member" : "members", ' ');
  else
    draw_msg(ws, " Delete \nDo you wish to delete\n%s\n%11c\n", name, ' ');
  int chc = get_chc(ws, answ, ATTR_CYAN);
  clear_msg(ws);
  if (chc != 0) return 0;
  record_for_delete(it, inf[nt].path);
  if (find(fcfbd, &inbuff, &outbuff, lbuff) && delete_item(members)) it.color = COLOR_PLAIN;
  return 1;
}

// A part, only when nothing but its back-links lies in it: its record and its "..".
int delete_part(WINDW* ws, WINDW* wm, int nt, const ITEM_STRU& it) {
  char name[9] = {};
  std::memcpy(name, it.name, static_cast<size_t>(blnlen(it.name, 8)));
  if (name[0] == '.') return 0;
  if (refuse_read_only()) return 0;
  draw_msg(ws, " Delete \nDo you wish to delete the part\n'%s'\n%11c\n", name, ' ');
  int chc = get_chc(ws, answ, ATTR_CYAN);
  clear_msg(ws);
  if (chc != 0) return 0;
  record_for_delete(it, inf[nt].path);
  if (scan_files(fcfbd, &inbuff, &outbuff, lbuff) != 0) {
    draw_msg(wm, " Delete \nCan't delete the part\n'%s'\nbecause it is not empty\n%11c\n", name,
             ' ');
    const char* ok[] = {" Ok ", ""};
    get_chc(wm, ok, ATTR_WHITE);
    clear_msg(wm);
    return 0;
  }
  // The part and its ".." together (store_delete_pair), so that neither is left without the
  // other; a further ".." (a catalog loaded so) after them.
  FILE_ZAP part = outbuff;
  blncat(outbuff.path, "\\ ", 1);
  blncat(outbuff.path, it.name, 8);
  std::memcpy(outbuff.name, "..      ", 8);
  if (!store_delete_pair(fcfbd, part, outbuff)) return 1;
  while (find(fcfbd, &inbuff, &outbuff, lbuff))
    if (!store_delete(fcfbd, &outbuff, lbuff)) break;
  return 1;
}

// How many of the selected items were no longer in the catalog.
void say_gone(WINDW* wm, int n) {
  draw_msg(wm, " Delete \n%i selected %s had gone\nfrom the catalog already\n%11c\n", n,
           count_word(n), ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(wm, ok, 0x70);
  clear_msg(wm);
}

} // namespace

void key_f8(int nt) {
  INFO_STRU& p = inf[nt];
  if (p.load == 0) return;
  if (!is_base(nt)) {
    message(5);
    return;
  }
  WINDW ws = msg_window(5, 1, ATTR_WHITE), wm = msg_window(8, 1, ATTR_RED);
  int set = 0;
  if (p.sel) {
    char part[WINDOW_LINE + 1];
    place_text(part, WINDOW_LINE, 'S', p.path);
    long members = 0;
    for (int i = 0; i < p.load; i++)
      if (tab[nt][i].color == COLOR_SELECTED)
        members += members_of(members_under(tab[nt][i], p.path));
    if (refuse_read_only() || !confirm_selected(&ws, &wm, p.sel, part, members)) return;
    gone = 0;
    // A selection is deleted as far as it still exists, and never turns into the question
    // about the item under the bar.
    set = each_selected(&ws, nt, delete_selected) < 0 ? -1 : 1;
    if (set > 0 && gone > 0) say_gone(&wm, gone);
  }
  if (set == 0) {
    ITEM_STRU& it = current_item(nt);
    if (it.attr != ATTR_PART) {
      if (refuse_read_only() || !delete_file(&ws, nt, it)) return;
    } else if (!delete_part(&ws, &wm, nt, it)) {
      return;
    }
  }
  flush_catalog(fcfbd);
  refresh_panels(nt);
}
