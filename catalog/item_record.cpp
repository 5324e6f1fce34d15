// A directory entry as a panel's item and an item as the record Copy stores, shared by the
// panels, the commands and the catalog tool.
#include "catalog/item_record.h"
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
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
// letter (Latin letters only).
void disk_item(ITEM_STRU* it, const FIND_RESULT& f, const char* label) {
  char full[14];
  std::memset(full, ' ', sizeof full);
  std::memcpy(full, f.name, std::strlen(f.name));
  it->attr = ATTR_FILE;
  for (char& c : full) c = static_cast<char>(lower(c));
  if (f.attrib & FA_DIREC) {
    for (char& c : full) c = static_cast<char>(upper(c));
    it->attr = ATTR_PART;
  }
  if (f.attrib & (FA_HIDDEN | FA_SYSTEM)) {
    full[0] = static_cast<char>(upper(full[0]));
    it->attr = ATTR_HIDDEN;
  }
  std::memset(it->name, ' ', sizeof it->name);
  std::memset(it->ext, ' ', sizeof it->ext);
  if (full[0] == '.')
    std::memcpy(it->name, "..", 2);
  else
    namesplit(full, it->name, it->ext);
  it->date.w = f.date;
  it->time.w = f.time;
  it->size = static_cast<int32_t>(f.size);
  it->color = COLOR_PLAIN;
  std::memcpy(it->box, label, sizeof it->box);
  std::memcpy(it->disk, label + 6, sizeof it->disk);
  std::memset(it->info, ' ', sizeof it->info);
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
