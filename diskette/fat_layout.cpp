// Checking a boot sector and working out where the FATs, the root directory and the data area
// lie. A boot sector whose counts do not fit together is no usable FAT volume: every count is
// taken in 64 bits so that absurd values cannot wrap into plausible ones.
#include "diskette/fat_layout.h"

namespace {

// FAT12 holds fewer than 4085 clusters, FAT16 fewer than 65525; more is FAT32, not a diskette.
constexpr uint64_t FAT12_CLUSTERS = 4085, FAT16_CLUSTERS = 65525;

bool power_of_two(unsigned v) {
  return v != 0 && (v & (v - 1)) == 0;
}

} // namespace

int fat_geometry(const unsigned char* boot, FAT_GEOMETRY* g) {
  unsigned cluster_secs = boot[BPB_CLUSTER_SECS], fats = boot[BPB_FAT_COUNT];
  uint64_t reserved = le16(boot + BPB_RESERVED), fat_secs = le16(boot + BPB_FAT_SECTORS);
  uint64_t root_entries = le16(boot + BPB_ROOT_ENTRIES);
  uint64_t total = le16(boot + BPB_TOTAL16);
  if (total == 0) total = le32(boot + BPB_TOTAL32);
  if (le16(boot + BPB_SECTOR_BYTES) != FAT_SECTOR || !power_of_two(cluster_secs)) return 0;
  // No reserved sector would put the FAT over the boot sector; no root entries is FAT32.
  if (reserved == 0 || fats == 0 || fats > 4 || fat_secs == 0 || root_entries == 0) return 0;
  uint64_t root_start = reserved + fats * fat_secs;
  uint64_t root_secs = (root_entries * DIR_ENTRY + FAT_SECTOR - 1) / FAT_SECTOR;
  uint64_t data_start = root_start + root_secs;
  if (total < data_start) return 0;
  uint64_t clusters = (total - data_start) / cluster_secs;
  if (clusters >= FAT16_CLUSTERS) return 0;
  *g = {static_cast<uint32_t>(reserved),
        static_cast<uint32_t>(fat_secs),
        static_cast<uint32_t>(root_start),
        static_cast<uint32_t>(root_secs),
        static_cast<uint32_t>(root_entries),
        static_cast<uint32_t>(data_start),
        cluster_secs,
        static_cast<uint32_t>(clusters),
        static_cast<uint32_t>(total),
        clusters >= FAT12_CLUSTERS};
  return 1;
}
