// Part names and the records of a part. The upper-casing covers Latin letters and the Cyrillic
// letters of code page 866, by the one case table the catalog's search uses too.
#include "catalog/part_name.h"
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "catalog/item_store.h"
#include "catalog/letter_case.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

} // namespace

// ё (F1h) and everything else stay as they are.
void struprr(char* s) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(s); *p; p++) *p = cp866_upper(*p);
}

void part_name_from(char* name, const char* text) {
  char field[9];
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, 8);
  struprr(field);
  std::memset(name, ' ', 8);
  for (int i = 0; i < 8 && field[i] && field[i] != ' '; i++) name[i] = field[i];
}

const char* part_unfit(const char* path, const char* name) {
  int len = blnlen(name, 8);
  if (blnlen(path, PATH_LEN) + 1 + len > PATH_LEN)
    return "because its path would be\nlonger than 79 characters\n";
  if (name[0] == '.') return "because a part's name\ncan't begin with a dot\n";
  if (std::memchr(name, '\\', static_cast<size_t>(len)))
    return "because a part's name\ncan't hold a \\\n";
  if (reserved_for_program(path, name)) return "because [DISKS] is the\nprogram's own part\n";
  return nullptr;
}

void part_record(FILE_ZAP* part, const char* path, const char* name) {
  clear_buff(part, sizeof *part);
  setdatetime(part);
  part->attr = ATTR_PART;
  part->drive = 'S';
  std::memcpy(part->path, path, sizeof part->path);
  std::memcpy(part->name, name, sizeof part->name);
}

// The part and its ".." in one write at the end of the catalog: a crash between two writes
// would leave a part without its way back.
int insert_part(int fcn, const FILE_ZAP& part) {
  FILE_ZAP back = part;
  blncat(back.path, "\\ ", 1);
  blncat(back.path, part.name, 8);
  std::memcpy(back.name, "..      ", 8);
  std::memset(back.info, ' ', sizeof back.info); // a part's note is its own, not its ".."'s
  return append_pair(fcn, &part, &back);
}
