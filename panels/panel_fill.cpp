// Filling a panel's item table from its source: one sequential pass over the catalog for a
// BASE table; the table is emptied first and sorted after. Filling never allocates.
#include "catalog/blank_strings.h"
#include "catalog/catalog_file.h"
#include "panels/panel_model.h"
#include "screen/warnings.h"

#include <cstring>

namespace {

// Every record's path against the panel's: the panel's text length is taken once, since the
// scan reads the whole catalog on every fill.
bool belongs(const FILE_ZAP& rec, const INFO_STRU& p, int path_len) {
  return rec.deleted != '*' && blnsame(rec.path, p.path, path_len, sizeof rec.path);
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
  int path_len = blnlen(p.path, sizeof p.path);
  scan_open(&s, fcfbd);
  int got = scan_next(&s, &rec);
  while (got && p.load < maxitems) {
    if (belongs(rec, p, path_len)) take_record(&tab[nt][p.load++], rec);
    got = scan_next(&s, &rec);
  }
  scan_close(&s);
  if (got) message(0, maxitems);
}

// The drive listing comes with the drive support; until then no panel is a DISK table.
void fill_from_disk(int) {}
