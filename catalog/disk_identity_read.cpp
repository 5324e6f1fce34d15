// Reading a diskette's identity: the boot sector once, then the first FAT a sector at a time,
// a free cluster being an entry of 0.
#include "catalog/disk_identity_read.h"
#include "diskette/drives.h"
#include "diskette/fat_layout.h"

#include <cstring>
#include <vector>

namespace {

constexpr int BS_BOOT_SIGNATURE = 38; // 1: 29h when the serial, label and type follow
constexpr int BS_VOLUME_SERIAL = 39;  // 4
constexpr unsigned char EXTENDED_SIGNATURE = 0x29;

// Free clusters counted from the first FAT; -1 when a sector cannot be read.
long long free_clusters(int drive, const FAT_GEOMETRY& g) {
  std::vector<unsigned char> fat(static_cast<size_t>(g.fat_sectors) * FAT_SECTOR + 2, 0);
  for (uint32_t k = 0; k < g.fat_sectors; k++)
    if (abs_read(drive, g.fat_start + k, fat.data() + k * FAT_SECTOR) != 0) return -1;
  long long n = 0;
  for (uint32_t c = 2; c < g.clusters + 2; c++) {
    uint32_t at = fat_entry_offset(g, c);
    if (at + 1 < fat.size() && fat_entry_value(g, c, fat.data() + at) == 0) n++;
  }
  return n;
}

} // namespace

bool read_disk_identity(int drive, const char* label, DISK_ID* id) {
  std::memcpy(id->box, label, 6);
  std::memcpy(id->disk, label + 6, 5);
  id->has_serial = 0;
  id->serial = 0;
  id->size = id->free = -1;
  unsigned char boot[FAT_SECTOR];
  FAT_GEOMETRY g;
  if (abs_read(drive, 0, boot) != 0 || !fat_geometry(boot, &g)) return false;
  if (boot[BS_BOOT_SIGNATURE] == EXTENDED_SIGNATURE) {
    id->has_serial = 1;
    id->serial = le32(boot + BS_VOLUME_SERIAL);
  }
  id->size = static_cast<long long>(g.total_sectors) * FAT_SECTOR;
  long long free = free_clusters(drive, g);
  if (free < 0) return false;
  id->free = free * g.cluster_sectors * FAT_SECTOR;
  return true;
}
