// F6, Move and rename, in the catalog only: the selected items, or the item under the bar, are
// stored in the other panel's part and their old records marked deleted; or the item under the
// bar gets the name typed for it, in its own part. Parts are never moved or renamed; an
// archive's members go with its item.
#include "base/blank_strings.h"
#include "catalog/archive_path.h"
#include "catalog/archive_records.h"
#include "catalog/catalog_file.h"
#include "catalog/item_record.h"
#include "catalog/item_store.h"
#include "commands/archive_moves.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/command_texts.h"
#include "commands/commands.h"
#include "commands/copy_move.h"
#include "commands/item_entry.h"
#include "panels/panel_draw.h"
#include "screen/palette.h"
#include "screen/warnings.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int PATH_LEN = sizeof(INFO_STRU::path);

bool same_part(int nt) {
  return blncmp(inf[nt].path, inf[nt ^ 1].path, PATH_LEN);
}

// An archive item's members, under `from`, and the members' path `to` that the item's new
// record (rec) gives them: false after the warning when they cannot all go there.
bool members_go(const FILE_ZAP& old, const FILE_ZAP& rec, std::vector<FILE_ZAP>* members,
                char* from, char* to) {
  records_under(fcfbd, old, members);
  if (members->empty()) return true;
  bool fits = archive_members_path(old.path, old.name, old.ext, from) &&
              archive_members_path(rec.path, rec.name, rec.ext, to) &&
              records_fit_under(*members, from, to);
  if (!fits) {
    warn_members_unfit();
    return false;
  }
  int from_len = blnlen(from, PATH_LEN);
  bool inside = std::memcmp(to, from, static_cast<size_t>(from_len)) == 0 &&
                (to[from_len] == '\\' || to[from_len] == ' ');
  if (!inside) return true;
  warn_members_unfit();
  return false;
}

// outbuff, built for the other panel's part, stored there; then an archive's members are
// stored under it, over what lay under an item it was stored over (copy_records: that goes
// first, deepest first, then each member new or over its place, a part with its ".." in one
// write); only then are the old members marked, deepest first, and the old record last. So
// wherever it stops, the item with all its members is in one part at least, and every record
// left lies where a part or an archive's item makes a place for it. -1 when a write failed,
// after which the item may be in both parts but is whole in at least one.
int move_item(WINDW* ws, int nt, const char* name, int blank) {
  FILE_ZAP old = outbuff;
  old.drive = static_cast<char>(inf[nt].drive);
  std::memcpy(old.path, inf[nt].path, sizeof old.path);
  std::vector<FILE_ZAP> members, replaced;
  char from[PATH_LEN], to[PATH_LEN];
  if (!members_go(old, outbuff, &members, from, to)) return 0;
  FILE_ZAP dest = outbuff;
  int stored = progress_store(ws, " Move ", "Moveing", name, blank, nt ^ 1);
  if (stored != 1) return stored;
  records_under(fcfbd, dest, &replaced);
  COPIED_RECORDS moved;
  if (!members.empty()) records_copied(members, from, to, &moved);
  if (!copy_records(moved.recs, replaced) || !delete_records(members)) return -1;
  outbuff = old;
  if (find(fcfbd, &inbuff, &outbuff, lbuff) && !store_delete(fcfbd, &outbuff, lbuff)) return -1;
  progress_stored(ws);
  return 1;
}

int move_selected(WINDW* ws, int nt, ITEM_STRU& it) {
  char name[13];
  item_name_text(name, it.name, it.ext);
  record_from_item(&outbuff, it, inf[nt ^ 1].drive, inf[nt ^ 1].path);
  return move_item(ws, nt, name, 18);
}

// An archive's item (outbuff, under its new name) renamed as a move goes: stored new, its
// members under it, then the old members deepest first and the old record (was) last; so
// wherever it stops the archive is whole under one of its names at least. 0 after a failed
// write.
int rename_archive(const FILE_ZAP& was, const std::vector<FILE_ZAP>& members, const char* from,
                   const char* to) {
  FILE_ZAP named = outbuff, scratch;
  if (!store_insert(fcfbd, &scratch, &named, lbuff)) return 0;
  std::vector<FILE_ZAP> replaced;
  records_under(fcfbd, named, &replaced);
  COPIED_RECORDS moved;
  records_copied(members, from, to, &moved);
  if (!copy_records(moved.recs, replaced) || !delete_records(members)) return 0;
  outbuff = was;
  return !find(fcfbd, &inbuff, &outbuff, lbuff) || store_delete(fcfbd, &outbuff, lbuff);
}

// The typed name in place of the item's own, in its own part. A name that a live record of the
// part has already, or no name at all, changes nothing; one no item can have is refused.
void rename_item(int nt, const ITEM_STRU& it, const char* typed) {
  outbuff.drive = 'S';
  std::memcpy(outbuff.path, inf[nt].path, sizeof outbuff.path);
  namesplit(typed, outbuff.name, outbuff.ext);
  if (outbuff.name[0] == ' ') return;
  if (const char* why = typed_name_unfit(outbuff.name, outbuff.ext)) {
    char shown[13];
    namemerg(shown, outbuff.name, outbuff.ext);
    shown[12] = 0;
    if (char* blank = std::strchr(shown, ' ')) *blank = 0;
    refuse_item(" Rename ", shown, why);
    return;
  }
  if (reserved_for_program(outbuff.path, outbuff.name)) {
    char shown[13];
    item_name_text(shown, outbuff.name, outbuff.ext);
    refuse_item(" Rename ", shown, RESERVED_WHY);
    return;
  }
  if (find(fcfbd, &inbuff, &outbuff, lbuff)) return;
  FILE_ZAP renamed = outbuff;
  std::memcpy(outbuff.name, it.name, sizeof outbuff.name);
  std::memcpy(outbuff.ext, it.ext, sizeof outbuff.ext);
  std::vector<FILE_ZAP> members;
  char from[PATH_LEN], to[PATH_LEN];
  if (!members_go(outbuff, renamed, &members, from, to)) return;
  int found = find(fcfbd, &inbuff, &outbuff, lbuff);
  FILE_ZAP was = outbuff;
  namesplit(typed, outbuff.name, outbuff.ext);
  if (!found) return;
  if (members.empty() ? store_change(fcfbd, &outbuff, lbuff)
                      : rename_archive(was, members, from, to))
    flush_catalog(fcfbd);
}

// The item under the bar; 0 when the command ends without a refresh. *show is cleared when the
// other panel is not to be shown again (hidden, or a rename), *reached when its part was not
// written (a rename).
int move_single(WINDW* ws, int nt, int* show, int* reached) {
  int ant = nt ^ 1;
  ITEM_STRU& it = current_item(nt);
  if (!is_shown(ant)) *show = 0;
  if (it.attr == ATTR_PART) return 1;
  char name[13], place[64], question[40];
  item_name_text(name, it.name, it.ext);
  std::snprintf(question, sizeof question, "Rename or move the item %s to", name);
  if (!ask_place(ws, " Rename ", question, " Move ", ant, place)) return 0;
  record_from_item(&outbuff, it, inf[ant].drive, inf[ant].path);
  if (place[1] == ':') { // a place: the other panel's part, whatever else was typed
    if (!is_base(ant)) {
      message(2);
      return 0;
    }
    if (same_part(nt)) return 0;
    int moved = move_item(ws, nt, name, 19);
    if (moved == 1) flush_catalog(fcfbd);
    clear_msg(ws);
  } else {
    rename_item(nt, it, place);
    *show = *reached = 0;
  }
  it.color = COLOR_PLAIN;
  return 1;
}

} // namespace

void key_f6(int nt) {
  INFO_STRU& src = inf[nt];
  int ant = nt ^ 1;
  if (src.load == 0) return;
  if (!is_base(nt)) {
    message(7);
    return;
  }
  owrwrt = 0;
  WINDW ws = msg_window(4, 1, ATTR_WHITE);
  int show = 1, reached = 1, set = 0;
  if (src.sel) {
    if (same_part(nt)) return;
    if (!is_base(ant)) {
      message(1);
      return;
    }
    char place[64], question[40];
    std::snprintf(question, sizeof question, "Move %i selected %s to", src.sel,
                  count_word(src.sel));
    if (!ask_place(&ws, " Move ", question, " Move ", ant, place)) return;
    set = each_selected(&ws, nt, move_selected);
  }
  if (set == 0 && !move_single(&ws, nt, &show, &reached)) return;
  flush_catalog(fcfbd);
  refill(nt);
  refill_other(nt, reached); // drawn when it is shown, current when it is shown again
  if (show) {
    inf[ant].flagm |= PF_CREATED;
    show_tabl(ant);
  }
  show_tabl(nt);
  activ_tabl(nt);
}
