// A directory entry as a panel's item and an item as the record Copy stores, shared by the
// panels, the commands and the catalog tool.
#include "catalog/item_record.h"
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_rules.h"
#include "diskette/drives.h"

#include <cstring>

namespace {

int lower(int c) {
  return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}
int upper(int c) {
  return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

} // namespace

// Files in lower case, directories in upper case, hidden and system entries with a capital first
// letter (Latin letters only). A name the catalog could not hold (a control character, a
// backslash, a blank inside, nothing but blanks) is shown and copied mended, its note saying
// what it was; a stamp no calendar has is shown and copied as no date, and a label's control
// characters go into the box and disk as '_'.
void disk_item(ITEM_STRU* it, const FIND_RESULT& f, const char* label) {
  std::memset(it->info, ' ', sizeof it->info);
  std::memset(it->name, ' ', sizeof it->name);
  std::memset(it->ext, ' ', sizeof it->ext);
  it->attr = f.attrib & FA_DIREC ? ATTR_PART : ATTR_FILE;
  if (std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0)
    std::memcpy(it->name, "..", 2);
  else
    catalog_item_name(f.name, std::strlen(f.name), it->name, it->ext, it->info);
  auto cased = [&](int (*to)(int)) {
    for (char& c : it->name) c = static_cast<char>(to(c));
    for (char& c : it->ext) c = static_cast<char>(to(c));
  };
  cased(f.attrib & FA_DIREC ? upper : lower);
  if (f.attrib & (FA_HIDDEN | FA_SYSTEM)) {
    it->name[0] = static_cast<char>(upper(it->name[0]));
    it->attr = ATTR_HIDDEN;
  }
  bool possible = stamp_possible(f.date, f.time);
  it->date.w = possible ? f.date : 0;
  it->time.w = possible ? f.time : 0;
  it->size = static_cast<int32_t>(f.size);
  it->color = COLOR_PLAIN;
  char mended[11];
  std::memcpy(mended, label, sizeof mended);
  mend_label(mended);
  std::memcpy(it->box, mended, sizeof it->box);
  std::memcpy(it->disk, mended + 6, sizeof it->disk);
  it->ndsk = 1;
}

void record_from_item(FILE_ZAP* rec, const ITEM_STRU& it, unsigned char drive, const char* path) {
  clear_buff(rec, sizeof *rec);
  rec->drive = static_cast<char>(drive);
  std::memcpy(rec->path, path, sizeof rec->path);
  std::memcpy(rec->name, it.name, sizeof rec->name);
  std::memcpy(rec->ext, it.ext, sizeof rec->ext);
  rec->attr = it.attr;
  rec->date = it.date;
  rec->time = it.time;
  rec->size = it.size;
  std::memcpy(rec->box, it.box, sizeof rec->box);
  std::memcpy(rec->disk, it.disk, sizeof rec->disk);
  std::memcpy(rec->info, it.info, sizeof rec->info);
  rec->ndsk = 1;
}
