// Filling a panel's item table from its source: the part's own records for a BASE table, read
// through the catalog's index, one directory search of the drive for a DISK table; the table is
// emptied first and sorted after, and a part of the catalog always offers "..". Filling never
// allocates.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_notes.h"
#include "catalog/item_record.h"
#include "diskette/drives.h"
#include "panels/archive_view.h"
#include "panels/long_names.h"
#include "panels/panel_model.h"
#include "screen/warnings.h"

#include <cstring>

namespace {

constexpr int BROKEN_REASON_WIDTH = 30; // the warning's first line within the screen

void take_record(ITEM_STRU* it, const FILE_ZAP& rec) {
  it->attr = rec.attr;
  std::memcpy(it->name, rec.name, sizeof it->name);
  std::memcpy(it->ext, rec.ext, sizeof it->ext);
  it->date = rec.date;
  it->time = rec.time;
  it->size = rec.size;
  it->color = COLOR_PLAIN;
  std::memcpy(it->box, rec.box, sizeof it->box);
  std::memcpy(it->disk, rec.disk, sizeof it->disk);
  it->ndsk = rec.ndsk;
  std::memcpy(it->info, rec.info, sizeof it->info);
}

// What Enter takes for the way up: a part whose name begins with a dot.
bool is_back_link(const ITEM_STRU& it) {
  return it.attr == ATTR_PART && it.name[0] == '.';
}

// Warning 0, once a fill: the table cannot hold all that the source has.
bool warned_full;
void warn_full() {
  if (!warned_full) message(0, maxitems);
  warned_full = true;
}

// A part whose ".." record is missing (lost, or never written by another tool) would keep the
// panel in it: the table offers a ".." made here, which is never written to the catalog. A full
// table gives up its last item for it, and says so.
void offer_way_up(int nt) {
  INFO_STRU& p = inf[nt];
  if (p.drive != 'S' || blnlen(p.path, sizeof p.path) == 0 || maxitems <= 0) return;
  for (int i = 0; i < p.load; i++)
    if (is_back_link(tab[nt][i])) return;
  if (p.load == maxitems) warn_full();
  ITEM_STRU& up = tab[nt][p.load < maxitems ? p.load++ : p.load - 1];
  std::memset(&up, ' ', sizeof up);
  up.attr = ATTR_PART;
  up.name[0] = up.name[1] = '.';
  up.date.w = up.time.w = 0;
  up.size = 0;
  up.color = COLOR_PLAIN;
  up.ndsk = 0;
}

} // namespace

void fill_buff(int nt) {
  inf[nt].load = 0;
  long_names_clear(nt);
  if (inf[nt].drive == 'S')
    fill_from_base(nt);
  else
    fill_from_disk(nt);
  offer_way_up(nt);
  if (inf[nt].load > 0) sort_tabl(nt);
}

// The part's records come from the catalog's list of the part, in file order, as a scan of the
// whole file would meet them. A full table is reported whenever records remain after the one
// that filled it, even if none of them belongs to the panel, as such a scan would find.
void fill_from_base(int nt) {
  INFO_STRU& p = inf[nt];
  PART_SCAN w;
  FILE_ZAP rec;
  warned_full = false; // a fill warns once, and the ".." offered after it may be what fills it
  part_open(&w, fcfbd, p.path);
  while (p.load < maxitems && part_next(&w, &rec)) take_record(&tab[nt][p.load++], rec);
  if (p.load >= maxitems && w.slot + 1 < catalog_slots(fcfbd)) warn_full();
}

namespace {

DIR_WALK disk_dirs[2];

// The levels of the path as names: what a path set without entering its levels one by one
// stands for.
void walk_of_path(const INFO_STRU& p, DIR_WALK* dir) {
  int len = blnlen(p.path, sizeof p.path);
  dir->depth = 0;
  for (int at = 0; at < len && dir->depth < DIR_LEVELS;) {
    int end = at + 1;
    while (end < len && p.path[end] != '\\') end++;
    dos_name_form(p.path + at + 1, static_cast<size_t>(end - at - 1), dir->level[dir->depth++],
                  false);
    at = end;
  }
}

int path_levels(const INFO_STRU& p) {
  int n = 0;
  for (char c : p.path) n += c == '\\';
  return n;
}

constexpr int LISTED = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH;

} // namespace

const DIR_WALK& disk_dir(int nt) {
  DIR_WALK& dir = disk_dirs[nt];
  if (dir.depth != path_levels(inf[nt])) walk_of_path(inf[nt], &dir);
  return dir;
}

void enter_disk_dir(int nt, const unsigned char* entry) {
  DIR_WALK& dir = disk_dirs[nt];
  disk_dir(nt);
  if (dir.depth < DIR_LEVELS) std::memcpy(dir.level[dir.depth++], entry, 11);
}

void leave_disk_dir(int nt) {
  if (disk_dir(nt).depth > 0) disk_dirs[nt].depth--;
}

void clear_disk_dir(int nt) {
  disk_dirs[nt].depth = 0;
}

// The entry of the listing that the item was made from, read again from the drive, since the
// table holds only the name as shown.
bool disk_found_of(int nt, const ITEM_STRU& item, FIND_RESULT* found) {
  const INFO_STRU& p = inf[nt];
  ITEM_STRU it;
  for (int got = dos_findfirst_in(p.drive - 'A', disk_dir(nt), "*.*", LISTED, found); got == 0;
       got = dos_findnext(found)) {
    if (std::strcmp(found->name, ".") == 0 || std::strcmp(found->name, "..") == 0) continue;
    disk_item(&it, *found, p.label);
    if (it.attr == item.attr && std::memcmp(it.name, item.name, sizeof it.name) == 0 &&
        std::memcmp(it.ext, item.ext, sizeof it.ext) == 0)
      return true;
  }
  return false;
}

// The directory the panel's levels lead to, every entry in it but its ".".
void fill_from_disk(int nt) {
  INFO_STRU& p = inf[nt];
  FIND_RESULT f;
  int len = blnlen(p.path, sizeof p.path);
  const DIR_WALK& dir = disk_dir(nt);
  int got = dos_findfirst_in(p.drive - 'A', dir, "*.*", LISTED, &f);
  // A path that is no directory of the diskette may run into an archive.
  if (got != 0 && len > 0 && drive_error() == DRIVE_NOT_FOUND && fill_from_archive(nt)) return;
  archive_left(nt);
  if (got == 0 && f.name[0] == '.') got = dos_findnext(&f); // "." of a subdirectory; ".." stays
  int first_long = -1;
  for (; got == 0; got = dos_findnext(&f)) {
    if (p.load >= maxitems) {
      message(0, maxitems);
      break;
    }
    ITEM_STRU& it = tab[nt][p.load++];
    disk_item(&it, f, p.label);
    if (f.long_name[0]) {
      long_name_set(nt, it, f.long_name);
      if (first_long < 0) first_long = p.load - 1;
    }
  }
  // A search ends at the directory's end, or where it breaks off (a bad sector, a chain that
  // leaves the diskette): then what came before is listed, and the user is told. A diskette
  // that cannot be read at all is the drive choice's to report.
  DRIVE_ERROR why = got != 0 ? drive_error() : DRIVE_OK;
  if (why == DRIVE_BAD_SECTOR || why == DRIVE_OUT_OF_RANGE)
    warn_broken_directory(drive_error_reason(p.drive - 'A', BROKEN_REASON_WIDTH).c_str());
  give_notes(p.drive - 'A', dir, tab[nt], p.load, nullptr);
  // A long name goes into the note after what DESCRIPT.ION says, when both fit.
  for (int i = first_long; i >= 0 && i < p.load; i++)
    if (const std::string* name = long_name_of(nt, tab[nt][i]))
      note_with_long_name(tab[nt][i].info, *name);
}
