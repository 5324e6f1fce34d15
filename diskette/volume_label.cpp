// Reading a diskette's volume label through the directory search, creating one through the
// create call with the label attribute, and rewriting or deleting it in place in the root
// directory (and the boot sector's copy with it) through absolute sector reads and writes.
#include "diskette/volume_label.h"
#include "base/blank_strings.h"
#include "diskette/drives.h"
#include "diskette/fat_layout.h"

#include <cstring>

namespace {

// The first live label entry of the root directory (sector by sector, all 16 entries of each)
// gets the 11 bytes of label; 1 once one is written back.
int write_first_label(int drive, const FAT_GEOMETRY& g, const char* label) {
  SECTOR_BUFF sb;
  uint32_t entries = g.root_entries;
  for (uint32_t s = 0; s < g.root_sectors; s++) {
    long sector = static_cast<long>(g.root_start + s);
    if (abs_read(drive, sector, sb.buff) != 0) return 0;
    for (uint32_t i = 0; i < DIR_PER_SECTOR && s * DIR_PER_SECTOR + i < entries; i++) {
      if (!is_live_label(sb.buff + i * DIR_ENTRY)) continue;
      std::memcpy(sb.entr[i].name, label, 11);
      if (abs_write_label(drive, sector, sb.buff, static_cast<int>(i)) == 0) return 1;
    }
  }
  return 0;
}

} // namespace

void label_swap(char* label, char from, char to) {
  for (int i = 0; i < 11; i++)
    if (label[i] == from) label[i] = to;
}

int read_disk_label(int drive, char* label) {
  std::memset(label, ' ', 11);
  char pattern[8] = {static_cast<char>('A' + drive), ':', '\\', '*', '.', '*', 0};
  FIND_RESULT found;
  if (dos_findfirst(pattern, 0x08, &found) != 0) return 0;
  // The label comes back as an 8.3 name; its two halves together are the 11 characters.
  char padded[14];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, found.name, std::strlen(found.name));
  namesplit(padded, label, label + 8);
  label_swap(label, '@', ' ');
  return 1;
}

int create_disk_label(int drive, char* label) {
  label_swap(label, ' ', '@');
  char path[16] = {static_cast<char>('A' + drive), ':', '\\'};
  std::memcpy(path + 3, label, 8);
  path[11] = '.';
  std::memcpy(path + 12, label + 8, 3);
  path[15] = 0;
  int made = dos_create_label(path) >= 0;
  if (!made) std::memset(label, ' ', 11);
  label_swap(label, '@', ' ');
  return made;
}

int set_disk_label(int, int drive, const char* label) {
  SECTOR_BUFF boot;
  FAT_GEOMETRY g;
  if (abs_read(drive, 0, boot.buff) != 0 || !fat_geometry(boot.buff, &g)) return 0;
  return write_first_label(drive, g, label);
}
