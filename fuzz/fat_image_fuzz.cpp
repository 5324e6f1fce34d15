// A diskette image of any bytes (whose first sector passes for a FAT boot sector) read as the
// program reads a diskette: the label, every directory walked down to a few levels with the
// notes of DESCRIPT.ION and FILE_ID.DIZ given to its items, each small file's contents read,
// and a label created where there is none.
#include "catalog/disk_notes.h"
#include "catalog/item_record.h"
#include "diskette/drive_media.h"
#include "diskette/image_formats.h"
#include "diskette/volume_label.h"
#include "fuzz/fuzz_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int DEPTH = 4;
constexpr int ITEMS = 512;

void walk(const DIR_WALK& dir) {
  std::vector<ITEM_STRU> items;
  std::vector<DIR_WALK> subdirs;
  FIND_RESULT f;
  for (int r = dos_findfirst_in(0, dir, "*.*", 0x37, &f); r == 0 && items.size() < ITEMS;
       r = dos_findnext(&f)) {
    ITEM_STRU it;
    std::memset(&it, ' ', sizeof it);
    disk_item(&it, f, "           ");
    items.push_back(it);
    if ((f.attrib & 0x10) && f.name[0] != '.' && dir.depth < DEPTH) {
      DIR_WALK sub = dir;
      std::memcpy(sub.level[sub.depth++], f.entry, 11);
      subdirs.push_back(sub);
    } else if (!(f.attrib & 0x18) && f.size <= 4096) {
      unsigned char body[4096];
      if (dos_read_file_in(0, dir, f.name, body, sizeof body) > static_cast<long>(sizeof body))
        __builtin_trap();
    }
  }
  char note[60];
  give_notes(0, dir, items.data(), static_cast<int>(items.size()), note);
  for (const DIR_WALK& sub : subdirs) walk(sub);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Any other first sector sends the file to the decoding child, which has a target of its own.
  if (image_format(data, size) != FORMAT_RAW) return 0;
  std::string path = input_file(data, size);
  drive_map('A', path.c_str());
  char label[12] = {};
  if (read_disk_label(0, label) == 0) {
    std::memcpy(label, "BOX1  DSK1 ", 11);
    create_disk_label(0, label);
  }
  DIR_WALK root{};
  walk(root);
  drive_map('A', "");
  drives_release();
  return 0;
}
