// F5, Copy: the selected items of the active panel, or the item under its bar, become records
// in the part the other panel shows, which must be a BASE table. From a DISK table each may be
// given a note; from a BASE table the records keep box, disk and note. Parts are never copied,
// but a directory of an archive is: a part with what it holds. An archive copied from a DISK
// table brings its members under its record.
#include "base/blank_strings.h"
#include "catalog/archive_path.h"
#include "catalog/archive_records.h"
#include "catalog/catalog_file.h"
#include "catalog/item_record.h"
#include "catalog/item_store.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/command_texts.h"
#include "commands/commands.h"
#include "commands/copy_move.h"
#include "commands/copy_update.h"
#include "diskette/disk_file.h"
#include "diskette/drives.h"
#include "panels/archive_view.h"
#include "panels/panel_draw.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/warnings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CANCELLED = -2;

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

// Whether the record's path lies in one of the parts that could not be made.
bool blocked_by(const FILE_ZAP& rec, const std::vector<std::string>& blocked) {
  std::string place(rec.path, static_cast<size_t>(blnlen(rec.path, PATH_LEN)));
  for (const std::string& b : blocked)
    if (place.compare(0, b.size(), b) == 0 && (place.size() == b.size() || place[b.size()] == '\\'))
      return true;
  return false;
}

// One member's record: a part made when missing, a file written new or over the record of an
// earlier copy (whose note stays when it has one). 0 after a failed write.
int store_member(const FILE_ZAP& member, std::vector<std::string>* blocked) {
  if (blocked_by(member, *blocked)) return 1;
  FILE_ZAP rec = member, found;
  bool there = find(fcfbd, &found, &rec, sizeof rec);
  if (rec.attr == ATTR_PART) {
    if (there && found.attr == ATTR_PART) return 1;
    if (there) {
      char sub[PATH_LEN];
      std::memcpy(sub, rec.path, PATH_LEN);
      blncat(sub, "\\ ", 1);
      blncat(sub, rec.name, 8);
      blocked->emplace_back(sub, static_cast<size_t>(blnlen(sub, PATH_LEN)));
      return 1;
    }
    return store_part(fcfbd, rec);
  }
  if (!there) return store_insert(fcfbd, &inbuff, &rec, sizeof rec);
  if (found.attr == ATTR_PART) return 1;
  if (blnlen(found.info, 60) > 0) std::memcpy(rec.info, found.info, sizeof rec.info);
  return std::memcmp(&rec, &found, sizeof rec) == 0 ? 1 : store_change(fcfbd, &rec, sizeof rec);
}

// The directory of an archive a DISK table lists, listed deep once for a whole Copy: which of
// its members are archives themselves, and their members.
struct DEEP_VIEW {
  std::string place; // the drive and the panel's path it was made for
  ARCHIVE_VIEW view;
  bool listed = false;
};
DEEP_VIEW deep;

// The listing of the item's archive: for an item of the diskette, its bytes listed when its
// first sector may be an archive's; for a member, the inner listing its archive's deep listing
// holds. false when the item is no archive.
bool item_listing(int nt, const ITEM_STRU& it, ARCHIVE_LISTING* l) {
  if (!inside_archive(nt)) {
    std::string bytes;
    if (!item_start(nt, it, SECTOR_BYTES, &bytes) || !archive_may_start(bytes)) return false;
    const unsigned char* head = reinterpret_cast<const unsigned char*>(bytes.data());
    bool marked = archive_kind(head, bytes.size()) != ARCHIVE_NONE;
    int got = item_bytes(nt, it, &bytes) ? archive_list(bytes, true, l) : -1;
    // An archive by its mark that cannot be read whole (a bad sector) or listed at all (its
    // reader failed on it) is a damaged one of which nothing could be read.
    if (got < 0 && marked) {
      *l = ARCHIVE_LISTING{};
      l->damaged = true;
      return true;
    }
    return got == 1;
  }
  std::string place = std::string(1, static_cast<char>(inf[nt].drive)) +
                      std::string(inf[nt].path, sizeof inf[nt].path);
  if (deep.place != place) {
    deep.place = place;
    deep.listed = item_node(nt, it, &deep.view) >= 0;
  }
  if (!deep.listed) return false;
  int c = item_node_in(deep.view, it);
  if (c < 0 || deep.view.tree.nodes[c].member < 0) return false;
  int inner = deep.view.listing.members[deep.view.tree.nodes[c].member].inner;
  if (inner < 0) return false;
  *l = deep.view.listing.inner[inner];
  return true;
}

// The archives of one Copy that could not be read whole, told of once at its end: how many, and
// the name of the first.
struct DAMAGED_COPIED {
  int archives = 0;
  char name[13] = "";
};
DAMAGED_COPIED damaged;

void count_damaged(const ARCHIVE_LISTING& l, const char* name) {
  if (!archive_listing_damaged(l)) return;
  if (damaged.archives++ == 0) std::snprintf(damaged.name, sizeof damaged.name, "%s", name);
}

// After an item of a DISK table is stored as outbuff: when it is an archive, its members (and
// those of the archives in it) go under it. 0 after a failed write.
int copy_members(int nt, const ITEM_STRU& it) {
  ARCHIVE_LISTING l;
  char path[PATH_LEN];
  if (is_base(nt) || it.attr == ATTR_PART || !item_listing(nt, it, &l) ||
      !archive_members_path(outbuff.path, outbuff.name, outbuff.ext, path))
    return 1;
  MEMBER_RECORDS members;
  archive_records(l, path, inf[nt].label, &members);
  std::vector<std::string> blocked;
  for (const FILE_ZAP& rec : members.recs)
    if (!store_member(rec, &blocked)) return 0;
  char name[13];
  item_name_text(name, it.name, it.ext);
  count_damaged(l, name);
  return 1;
}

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
  if (stored == 1 && !copy_members(nt, it)) stored = -1;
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

// The innermost archive of a view by its level in the path ("CUT.ZIP"), as the title shows it.
std::string archive_name(const ARCHIVE_VIEW& v) {
  size_t at = v.archive.rfind('\\');
  return at == std::string::npos ? v.archive : v.archive.substr(at + 1);
}

// A directory of an archive under the bar: a part of the same name in the other panel's part,
// with what the directory holds (an archive in it with its members); 0 when the user cancelled.
int copy_archive_dir(WINDW* ws, int nt) {
  ITEM_STRU& it = current_item(nt);
  ARCHIVE_VIEW v;
  int node = item_node(nt, it, &v);
  if (node < 0) return 1;
  char name[13], place[64], question[40];
  item_name_text(name, it.name, it.ext);
  std::snprintf(question, sizeof question, "Copy the item %s to", name);
  if (!ask_place(ws, " Copy ", question, " Copy ", nt ^ 1, place)) return 0;
  MEMBER_RECORDS members;
  archive_dir_records(v.listing, node, inf[nt ^ 1].path, inf[nt].label, &members);
  *ws = msg_window(4, 1, ATTR_WHITE);
  draw_msg(ws, " Copy \nCopying the item\n%s\n", name);
  std::vector<std::string> blocked;
  size_t done = 0;
  while (done < members.recs.size() && store_member(members.recs[done], &blocked)) done++;
  clear_msg(ws);
  if (done == members.recs.size()) count_damaged(v.listing, archive_name(v).c_str());
  return 1;
}

} // namespace

// The selected items: copied, or with " Update " (offered when the whole root goes onto a part
// that holds this diskette already) the part brought up to date: each_selected's result, or
// CANCELLED.
int copy_set(WINDW* ws, int nt, bool offer_update) {
  int ant = nt ^ 1;
  char place[64], question[40];
  std::snprintf(question, sizeof question, "Copy %i selected %s to", inf[nt].sel,
                count_word(inf[nt].sel));
  const char* copy_only[] = {" Copy ", " Cancel ", ""};
  const char* with_update[] = {" Copy ", " Update ", " Cancel ", ""};
  int chc =
      ask_place_of(ws, " Copy ", question, offer_update ? with_update : copy_only, ant, place);
  if (chc < 0) return CANCELLED;
  if (chc == 1) {
    int updated = copy_update(nt, ant);
    return updated < 0 ? CANCELLED : updated;
  }
  return each_selected(ws, nt, copy_selected);
}

void key_f5(int nt) {
  INFO_STRU& src = inf[nt];
  int ant = nt ^ 1;
  if (src.load == 0) return;
  if (!is_base(ant)) {
    message(1);
    return;
  }
  // From a diskette: its identity, and the question when its labels name another diskette.
  DISK_ID id;
  bool known = !is_base(nt) && !catalog_read_only(fcfbd) && panel_identity(nt, &id);
  if (known && !other_diskette_ok(id)) return;
  owrwrt = 0;
  deep = DEEP_VIEW{}; // the diskette may have changed since the last Copy
  damaged = DAMAGED_COPIED{};
  WINDW ws = msg_window(4, 1, ATTR_WHITE);
  int set = 0;
  if (src.sel) {
    set = copy_set(&ws, nt, known && update_offered(nt, ant, id));
    if (set == CANCELLED) return;
  }
  bool dir = current_item(nt).attr == ATTR_PART;
  if (set == 0 && dir && current_item(nt).name[0] != '.' && inside_archive(nt) &&
      !copy_archive_dir(&ws, nt))
    return;
  bool single = set == 0 && !dir;
  if (single && !copy_single(&ws, nt)) return;
  deep = DEEP_VIEW{};
  if (known && (set > 0 || single)) keep_identity(id);
  flush_catalog(fcfbd);
  inf[ant].csp = 0;
  refill(ant);
  refill_other(ant, false); // this panel, when it shows the same part
  inf[ant].flagm |= PF_CREATED;
  show_tabl(ant);
  show_tabl(nt);
  activ_tabl(nt);
  if (damaged.archives > 0) warn_damaged_copy(damaged.archives, damaged.name);
}
