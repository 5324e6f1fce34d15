// Directories of a FAT volume read entry by entry, and the DOS rules for names. Nothing read
// from the image is trusted: cluster numbers are checked against the volume, a FAT entry must
// lie inside the FAT, and a chain that comes back to a cluster it passed is cut there.
#include "diskette/fat_directory.h"
#include "diskette/drive_media.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

constexpr uint32_t MAX_ENTRIES = 65536; // DOS's limit for one directory

// The FAT sector last read, so that following a chain reads each FAT sector once.
struct FAT_CACHE {
  long sector = -1;
  unsigned char buff[FAT_SECTOR];
};

// Byte `at` of the FAT, through the cache; 0 or -1.
int fat_byte(int drive, const FAT_GEOMETRY& g, uint32_t at, FAT_CACHE* c, unsigned char* b) {
  uint32_t sec = at / FAT_SECTOR;
  if (sec >= g.fat_sectors) return drive_fail(DRIVE_BAD_SECTOR);
  if (c->sector != static_cast<long>(sec)) {
    c->sector = -1;
    if (medium_read(drive, static_cast<long>(g.fat_start + sec), c->buff) != 0) return -1;
    c->sector = static_cast<long>(sec);
  }
  *b = c->buff[at % FAT_SECTOR];
  return 0;
}

// The link after cluster n: 1 with *next, 0 at the chain's end, -1 when the chain is broken.
int fat_next(int drive, const FAT_GEOMETRY& g, uint32_t n, uint32_t* next, FAT_CACHE* c) {
  uint32_t off = fat_entry_offset(g, n);
  unsigned char two[2] = {0, 0};
  if (fat_byte(drive, g, off, c, &two[0]) != 0 || fat_byte(drive, g, off + 1, c, &two[1]) != 0)
    return -1;
  uint32_t v = fat_entry_value(g, n, two);
  if (v >= (g.fat16 ? 0xFFF8u : 0xFF8u)) return 0;
  if (!is_data_cluster(g, v)) return drive_fail(DRIVE_BAD_SECTOR);
  *next = v;
  return 1;
}

// How much of the chain from pos->first is sound: up to its end mark, or up to the first link
// that leaves the volume, cannot be read or comes back to a cluster already passed.
void measure_chain(int drive, const FAT_GEOMETRY& g, DIR_POS* pos) {
  std::bitset<65536> seen; // one bit per cluster number
  uint32_t per_cluster = g.cluster_sectors * DIR_PER_SECTOR;
  uint32_t limit = (MAX_ENTRIES + per_cluster - 1) / per_cluster;
  FAT_CACHE cache;
  uint32_t c = pos->first, next = 0;
  pos->length = 1;
  pos->broken = false;
  seen.set(c);
  while (pos->length < limit) {
    int r = fat_next(drive, g, c, &next, &cache);
    if (r == 0) return;
    if (r < 0 || seen.test(next)) {
      pos->broken = true;
      return;
    }
    seen.set(next);
    pos->length++;
    c = next;
  }
}

// The sector that holds entry pos->index, following the chain as far as it needs: 1; 0 when the
// directory has no such entry; -1 where its chain is damaged.
int entry_sector(int drive, const FAT_GEOMETRY& g, DIR_POS* pos, long* sector) {
  if (pos->index >= MAX_ENTRIES) return 0;
  if (pos->first == 0) {
    if (pos->index >= g.root_entries) return 0;
    *sector = static_cast<long>(g.root_start + pos->index / DIR_PER_SECTOR);
    return 1;
  }
  uint32_t per_cluster = g.cluster_sectors * DIR_PER_SECTOR;
  FAT_CACHE cache;
  while (pos->walked < pos->index / per_cluster) {
    if (pos->walked + 1 >= pos->length) return pos->broken ? drive_fail(DRIVE_BAD_SECTOR) : 0;
    uint32_t next = 0;
    if (fat_next(drive, g, pos->cluster, &next, &cache) <= 0) return -1; // changed meanwhile
    pos->walked++;
    pos->cluster = static_cast<uint16_t>(next);
  }
  *sector = static_cast<long>(cluster_sector(g, pos->cluster) +
                              pos->index % per_cluster / DIR_PER_SECTOR);
  return 1;
}

// Copies text into a field of width n as DOS would: upper-cased, cut at n, '*' filling the rest.
void form_field(const char* text, size_t len, unsigned char* field, size_t n, bool wild) {
  for (size_t i = 0, k = 0; i < len && k < n; i++, k++) {
    if (wild && text[i] == '*') {
      std::memset(field + k, '?', n - k);
      return;
    }
    field[k] = dos_upper(static_cast<unsigned char>(text[i]));
  }
}

// The first `most` bytes of run clusters from cluster c on: whole sectors straight into out,
// the last one through a sector of its own; 0 or -1.
int read_run(int drive, const FAT_GEOMETRY& g, uint32_t c, uint32_t run, uint32_t most,
             unsigned char* out) {
  uint64_t bytes = std::min<uint64_t>(uint64_t{run} * g.cluster_sectors * FAT_SECTOR, most);
  long sector = static_cast<long>(cluster_sector(g, c));
  long whole = static_cast<long>(bytes / FAT_SECTOR);
  if (medium_read_run(drive, sector, whole, out) != 0) return -1;
  uint32_t rest = static_cast<uint32_t>(bytes % FAT_SECTOR);
  if (rest == 0) return 0;
  unsigned char buff[FAT_SECTOR];
  if (medium_read(drive, sector + whole, buff) != 0) return -1;
  std::memcpy(out + whole * FAT_SECTOR, buff, rest);
  return 0;
}

bool is_subdir_entry(const unsigned char* e) {
  unsigned char a = e[DIR_ATTR];
  return e[0] != DIR_DELETED && !is_long_name_piece(a) && (a & FA_DIREC) && !(a & FA_LABEL);
}

// The entry of directory *pos named name (11 bytes) that is itself a directory; 0 or -1. An
// exact name is the entry's own bytes, which no '?' in it stands for any.
int find_subdir(int drive, const FAT_GEOMETRY& g, const unsigned char* name, DIR_POS* pos,
                bool exact = false) {
  DIR_SLOT e;
  for (;;) {
    int r = dir_next(drive, g, pos, &e);
    if (r < 0) return -1;
    if (r == 0 || e.entry[0] == DIR_END) return drive_fail(DRIVE_NOT_FOUND);
    if (!is_subdir_entry(e.entry)) continue;
    if (exact ? std::memcmp(name, e.entry, 11) != 0 : !dos_name_matches(name, e.entry)) continue;
    uint16_t first = le16(e.entry + DIR_CLUSTER);
    if (first == 0) { // ".." of a first-level directory leads to the root
      *pos = dir_root();
      return 0;
    }
    return dir_open(drive, g, first, pos);
  }
}

} // namespace

DIR_POS dir_root() {
  DIR_POS pos{};
  pos.held_sector = -1;
  return pos;
}

int dir_open(int drive, const FAT_GEOMETRY& g, uint16_t first, DIR_POS* pos) {
  if (!is_data_cluster(g, first)) return drive_fail(DRIVE_BAD_SECTOR);
  *pos = dir_root();
  pos->first = pos->cluster = first;
  measure_chain(drive, g, pos);
  return 0;
}

int dir_next(int drive, const FAT_GEOMETRY& g, DIR_POS* pos, DIR_SLOT* e) {
  long sector = 0;
  int r = entry_sector(drive, g, pos, &sector);
  if (r <= 0) return r;
  if (pos->held_sector != sector) {
    pos->held_sector = -1;
    if (medium_read(drive, sector, pos->held) != 0) return -1;
    pos->held_sector = sector;
  }
  e->sector = sector;
  e->slot = static_cast<int>(pos->index % DIR_PER_SECTOR);
  std::memcpy(e->entry, pos->held + e->slot * DIR_ENTRY, DIR_ENTRY);
  if (e->entry[0] != DIR_END) pos->index++;
  return 1;
}

// A run of clusters that lie one after the other is read in one go.
int fat_read_chain(int drive, const FAT_GEOMETRY& g, uint16_t first, uint32_t size,
                   unsigned char* out) {
  std::bitset<65536> seen;
  FAT_CACHE cache;
  const uint32_t per = g.cluster_sectors * FAT_SECTOR;
  uint32_t c = first, done = 0;
  while (done < size) {
    if (!is_data_cluster(g, c) || seen.test(c)) return drive_fail(DRIVE_BAD_SECTOR);
    seen.set(c);
    uint32_t run = 1, last = c, next = 0;
    while (static_cast<uint64_t>(done) + uint64_t{run} * per < size) {
      if (fat_next(drive, g, last, &next, &cache) <= 0) return drive_fail(DRIVE_BAD_SECTOR);
      if (next != last + 1 || !is_data_cluster(g, next) || seen.test(next)) break;
      seen.set(next);
      last = next;
      run++;
    }
    if (read_run(drive, g, c, run, size - done, out + done) != 0) return -1;
    done += static_cast<uint32_t>(std::min<uint64_t>(uint64_t{run} * per, size - done));
    if (done < size) c = next;
  }
  return 0;
}

int dir_find_path(int drive, const FAT_GEOMETRY& g, const char* path, size_t len, DIR_POS* pos) {
  *pos = dir_root();
  size_t i = 0;
  while (i < len) {
    while (i < len && path[i] == '\\') i++;
    size_t start = i;
    while (i < len && path[i] != '\\') i++;
    if (i == start) break;
    unsigned char name[11];
    dos_name_form(path + start, i - start, name, false);
    if (find_subdir(drive, g, name, pos) != 0) return -1;
  }
  return 0;
}

int dir_find_levels(int drive, const FAT_GEOMETRY& g, const unsigned char (*level)[11], int depth,
                    DIR_POS* pos) {
  *pos = dir_root();
  for (int i = 0; i < depth; i++)
    if (find_subdir(drive, g, level[i], pos, true) != 0) return -1;
  return 0;
}

unsigned char dos_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0x20); // а to п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x50); // р to я
  return c;
}

void dos_name_form(const char* text, size_t len, unsigned char* out, bool wild) {
  std::memset(out, ' ', 11);
  if ((len == 1 && text[0] == '.') || (len == 2 && text[0] == '.' && text[1] == '.')) {
    std::memcpy(out, text, len);
    return;
  }
  const void* dot = std::memchr(text, '.', len);
  size_t name_len = dot ? static_cast<size_t>(static_cast<const char*>(dot) - text) : len;
  form_field(text, name_len, out, 8, wild);
  if (dot) form_field(text + name_len + 1, len - name_len - 1, out + 8, 3, wild);
}

bool dos_name_valid(const char* text) {
  int dots = 0;
  for (const char* p = text; *p; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '.') dots++;
    if (c <= ' ' || std::strchr("\"*+,/:;<=>?[\\]|", c)) return false;
  }
  return dots <= 1 && text[0] != '.' && text[0] != 0;
}

bool dos_name_matches(const unsigned char* pattern, const unsigned char* name) {
  for (int i = 0; i < 11; i++) {
    unsigned char c = i == 0 && name[0] == DIR_E5_NAME ? DIR_DELETED : name[i];
    if (pattern[i] != '?' && pattern[i] != dos_upper(c)) return false;
  }
  return true;
}

void dos_name_text(const unsigned char* entry, char* out) {
  int n = 8, x = 3, k = 0;
  while (n > 0 && entry[n - 1] == ' ') n--;
  while (x > 0 && entry[8 + x - 1] == ' ') x--;
  for (int i = 0; i < n; i++) out[k++] = static_cast<char>(entry[i]);
  if (n > 0 && entry[0] == DIR_E5_NAME) out[0] = static_cast<char>(DIR_DELETED);
  if (x > 0) out[k++] = '.';
  for (int i = 0; i < x; i++) out[k++] = static_cast<char>(entry[8 + i]);
  out[k] = 0;
}
