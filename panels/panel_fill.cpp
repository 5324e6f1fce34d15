// Filling a panel's item table from its source: one sequential pass over the catalog for a
// BASE table; the table is emptied first and sorted after. Filling never allocates.
#include "catalog/catalog_file.h"
#include "commands/warnings.h"
#include "panels/panel_model.h"

#include <cstring>

namespace {

// The panel's path as the blank-ended text it holds. A record's path is the same text when it
// starts with that text and ends where it ends: one memcmp a record in the scan, which reads the
// whole catalog on every fill, instead of a byte loop.
struct PathKey {
  const char* text;
  size_t len;
};

PathKey path_key(const char* path, size_t width) {
  const void* blank = std::memchr(path, ' ', width);
  return {path, blank ? static_cast<size_t>(static_cast<const char*>(blank) - path) : width};
}

bool belongs(const FILE_ZAP& rec, PathKey key) {
  return rec.deleted != '*' && std::memcmp(rec.path, key.text, key.len) == 0 &&
         (key.len == sizeof rec.path || rec.path[key.len] == ' ');
}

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

} // namespace

void fill_buff(int nt) {
  inf[nt].load = 0;
  if (inf[nt].drive == 'S')
    fill_from_base(nt);
  else
    fill_from_disk(nt);
  if (inf[nt].load > 0) sort_tabl(nt);
}

// A full table is reported whenever records remain unread, even if none of them would have
// belonged to the panel: the scan does not look further once the table is full.
void fill_from_base(int nt) {
  INFO_STRU& p = inf[nt];
  CAT_SCAN s;
  FILE_ZAP rec;
  PathKey key = path_key(p.path, sizeof p.path);
  scan_open(&s, fcfbd);
  int got = scan_next(&s, &rec);
  while (got && p.load < maxitems) {
    if (belongs(rec, key)) take_record(&tab[nt][p.load++], rec);
    got = scan_next(&s, &rec);
  }
  scan_close(&s);
  if (got) message(0);
}

// The drive listing comes with the drive support; until then no panel is a DISK table.
void fill_from_disk(int) {}
