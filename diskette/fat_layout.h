// The on-disk layouts of a FAT12 or FAT16 diskette: the boot sector, the 32-byte directory
// entry and the FAT's entries, read by named byte offsets with little-endian loads, and the DOS
// packed date and time words that directory entries and catalog records share. Sectors are 512
// bytes; sector numbers count from the boot sector (0).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Little-endian loads and stores -------------------------------------------------------

inline uint16_t le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}
inline void store_le16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// ---- The boot sector ----------------------------------------------------------------------

constexpr int FAT_SECTOR = 512;
constexpr int BS_OEM_NAME = 3;       // 8 bytes: maker's name and version
constexpr int BPB_SECTOR_BYTES = 11; // 2: bytes per sector
constexpr int BPB_CLUSTER_SECS = 13; // 1: sectors per cluster
constexpr int BPB_RESERVED = 14;     // 2: sectors before the first FAT
constexpr int BPB_FAT_COUNT = 16;    // 1
constexpr int BPB_ROOT_ENTRIES = 17; // 2
constexpr int BPB_TOTAL16 = 19;      // 2: total sectors, 0 when the 32-bit count holds them
constexpr int BPB_MEDIA = 21;        // 1
constexpr int BPB_FAT_SECTORS = 22;  // 2: sectors per FAT
constexpr int BPB_TRACK_SECS = 24;   // 2
constexpr int BPB_HEADS = 26;        // 2
constexpr int BPB_HIDDEN = 28;       // 2 in DOS 3 (4 from DOS 4 on)
constexpr int BPB_TOTAL32 = 32;      // 4: total sectors of a volume too big for 16 bits
constexpr int BS_EXT_SIGNATURE = 38; // 1: 29h when the serial, the label's copy and type follow
constexpr int BS_VOLUME_LABEL = 43;  // 11: the boot sector's copy of the label (DOS 4 on)
constexpr unsigned char EXT_BOOT_SIGNATURE = 0x29;

// The boot sector as DOS declared it, every multi-byte field as its raw little-endian bytes.
struct LOAD {
  unsigned char jmp[3];
  unsigned char ver[8];
  unsigned char sectsize[2];
  unsigned char clustsize;
  unsigned char ressect[2];
  unsigned char nfat;
  unsigned char rootsize[2];
  unsigned char totsects[2];
  unsigned char media;
  unsigned char fatsize[2];
  unsigned char trssects[2];
  unsigned char headcnt[2];
  unsigned char hidnsects[2];
  unsigned char cod[482];
};
static_assert(sizeof(LOAD) == FAT_SECTOR);
static_assert(offsetof(LOAD, ver) == BS_OEM_NAME && offsetof(LOAD, sectsize) == BPB_SECTOR_BYTES);
static_assert(offsetof(LOAD, clustsize) == BPB_CLUSTER_SECS);
static_assert(offsetof(LOAD, ressect) == BPB_RESERVED && offsetof(LOAD, nfat) == BPB_FAT_COUNT);
static_assert(offsetof(LOAD, rootsize) == BPB_ROOT_ENTRIES);
static_assert(offsetof(LOAD, totsects) == BPB_TOTAL16 && offsetof(LOAD, media) == BPB_MEDIA);
static_assert(offsetof(LOAD, fatsize) == BPB_FAT_SECTORS);
static_assert(offsetof(LOAD, trssects) == BPB_TRACK_SECS && offsetof(LOAD, headcnt) == BPB_HEADS);
static_assert(offsetof(LOAD, hidnsects) == BPB_HIDDEN);

// ---- Directory entries --------------------------------------------------------------------

constexpr int DIR_ENTRY = 32;
constexpr int DIR_PER_SECTOR = FAT_SECTOR / DIR_ENTRY;
constexpr int DIR_NAME = 0;     // 11: name and extension run together, blank-padded
constexpr int DIR_ATTR = 11;    // 1
constexpr int DIR_TIME = 22;    // 2: DOS packed time
constexpr int DIR_DATE = 24;    // 2: DOS packed date
constexpr int DIR_CLUSTER = 26; // 2: first cluster, 0 for an empty file or the root
constexpr int DIR_SIZE = 28;    // 4: bytes

// First bytes of the name.
constexpr unsigned char DIR_END = 0x00;     // this entry and all after it are unused
constexpr unsigned char DIR_DELETED = 0xE5; // a deleted entry
constexpr unsigned char DIR_E5_NAME = 0x05; // stands for a name that really starts with E5h

// Attribute bits of an entry.
constexpr unsigned char FA_RDONLY = 0x01;
constexpr unsigned char FA_HIDDEN = 0x02;
constexpr unsigned char FA_SYSTEM = 0x04;
constexpr unsigned char FA_LABEL = 0x08;
constexpr unsigned char FA_DIREC = 0x10;
constexpr unsigned char FA_ARCH = 0x20;
constexpr unsigned char FA_LONG_NAME = 0x0F; // a piece of a long name, not an entry of its own

// A directory entry as DOS declared it.
struct DIR {
  unsigned char name[11];
  unsigned char attr;
  unsigned char rsrv[10];
  unsigned char time[2];
  unsigned char date[2];
  unsigned char klst[2];
  unsigned char size[4];
};
static_assert(sizeof(DIR) == DIR_ENTRY && offsetof(DIR, attr) == DIR_ATTR);
static_assert(offsetof(DIR, time) == DIR_TIME && offsetof(DIR, date) == DIR_DATE);
static_assert(offsetof(DIR, klst) == DIR_CLUSTER && offsetof(DIR, size) == DIR_SIZE);

inline bool is_long_name_piece(unsigned char attr) {
  return (attr & 0x3F) == FA_LONG_NAME;
}
// A live volume-label entry: neither free, deleted nor a piece of a long name.
inline bool is_live_label(const unsigned char* entry) {
  unsigned char a = entry[DIR_ATTR];
  return (a & FA_LABEL) && !is_long_name_piece(a) && entry[0] != DIR_END && entry[0] != DIR_DELETED;
}

// One sector seen three ways: bytes, sixteen directory entries, or the boot sector.
union SECTOR_BUFF {
  unsigned char buff[FAT_SECTOR];
  DIR entr[DIR_PER_SECTOR];
  LOAD dat;
};

// ---- Geometry -----------------------------------------------------------------------------

// Where a volume's parts lie, in sectors from the boot sector; clusters are numbered from 2.
struct FAT_GEOMETRY {
  uint32_t fat_start, fat_sectors; // the first FAT
  uint32_t root_start, root_sectors, root_entries;
  uint32_t data_start, cluster_sectors, clusters;
  uint32_t total_sectors;
  bool fat16; // else FAT12
};

// 1 when boot is a usable FAT12 or FAT16 boot sector (512-byte sectors, counts that fit
// together), with its geometry in *g; 0 otherwise.
int fat_geometry(const unsigned char* boot, FAT_GEOMETRY* g);

inline uint32_t cluster_sector(const FAT_GEOMETRY& g, uint32_t cluster) {
  return g.data_start + (cluster - 2) * g.cluster_sectors;
}
inline bool is_data_cluster(const FAT_GEOMETRY& g, uint32_t cluster) {
  return cluster >= 2 && cluster < g.clusters + 2;
}

// ---- The FAT ------------------------------------------------------------------------------

// Byte offset of cluster n's entry within the FAT; a FAT12 entry takes a byte and a half, so it
// may run over into the next sector.
inline uint32_t fat_entry_offset(const FAT_GEOMETRY& g, uint32_t n) {
  return g.fat16 ? n * 2 : n + n / 2;
}
// Cluster n's entry from the two bytes at its offset.
inline uint32_t fat_entry_value(const FAT_GEOMETRY& g, uint32_t n, const unsigned char* at) {
  uint16_t v = le16(at);
  if (g.fat16) return v;
  return n & 1 ? v >> 4 : v & 0x0FFFu;
}

// ---- DOS packed date and time ---------------------------------------------------------------

// Day in bits 0 to 4, month in 5 to 8, years since 1980 in 9 to 15.
inline uint16_t dos_pack_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds / 2 in bits 0 to 4, minutes in 5 to 10, hours in 11 to 15.
inline uint16_t dos_pack_time(int hour, int minute, int second) {
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}
