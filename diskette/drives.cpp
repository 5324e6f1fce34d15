// The DOS calls on a drive: absolute sector read and write, find-first and find-next, and the
// create call with the volume-label attribute. Each checks the boot sector first, so an image
// that is no usable FAT volume reads as a drive that cannot be read, and writes only ever land
// on a root-directory sector inside the image, and on the boot sector's copy of the label.
#include "diskette/drives.h"
#include "base/clock.h"
#include "diskette/drive_media.h"

#include <cstring>

namespace {

// The boot sector of the drive and what it says of the volume; 0 or -1.
int read_volume(int drive, unsigned char* boot, FAT_GEOMETRY* g) {
  if (medium_read(drive, 0, boot) != 0) return -1;
  return fat_geometry(boot, g) ? 0 : drive_fail(DRIVE_NOT_FAT);
}

// "A:" at the start of a path: the drive number, or -1.
int path_drive(const char* path) {
  unsigned char c = path ? static_cast<unsigned char>(path[0]) : 0;
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
  if (c < 'A' || c > 'Z' || path[1] != ':') return -1;
  return c - 'A';
}

// DOS hands hidden, system and directory entries out only when they are asked for, and the
// volume label only to a search for the label alone.
bool wanted(unsigned char attr, unsigned char mask) {
  if (is_long_name_piece(attr)) return false;
  if (mask == FA_LABEL) return attr & FA_LABEL;
  if (attr & FA_LABEL) return false;
  return (attr & ~mask & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) == 0;
}

bool same_but_case(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (dos_upper(static_cast<unsigned char>(*a)) != dos_upper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

void report(const DIR_SLOT& e, FIND_RESULT* found) {
  found->attrib = e.entry[DIR_ATTR];
  found->time = le16(e.entry + DIR_TIME);
  found->date = le16(e.entry + DIR_DATE);
  found->size = le32(e.entry + DIR_SIZE);
  found->cluster = le16(e.entry + DIR_CLUSTER);
  dos_name_text(e.entry, found->name);
  std::memcpy(found->entry, e.entry, sizeof found->entry);
}

// The search's start once its directory is found: the name pattern and the mask.
int search_from(const char* name, int attr, FIND_RESULT* found) {
  FIND_STATE& s = found->state;
  dos_name_form(name, std::strlen(name), s.pattern, true);
  s.mask = static_cast<unsigned char>(attr);
  long_name_reset(&s.long_name);
  return dos_findnext(found);
}

long read_found(const FIND_RESULT& f, unsigned char* out, size_t limit) {
  const FIND_STATE& s = f.state;
  if (f.size > limit) return drive_fail(DRIVE_OUT_OF_RANGE);
  if (fat_read_chain(s.drive, s.geometry, f.cluster, f.size, out) != 0) return -1;
  return static_cast<long>(f.size);
}

// The first free root entry (unused or deleted) into *free; a live label there fails the call.
int free_root_entry(int drive, const FAT_GEOMETRY& g, DIR_SLOT* free) {
  DIR_POS pos = dir_root();
  DIR_SLOT e;
  bool have = false;
  for (;;) {
    int r = dir_next(drive, g, &pos, &e);
    if (r < 0) return -1;
    if (r == 0) break;
    bool unused = e.entry[0] == DIR_END;
    if (!have && (unused || e.entry[0] == DIR_DELETED)) *free = e, have = true;
    if (unused) break;
    if (is_live_label(e.entry)) return drive_fail(DRIVE_LABEL_EXISTS);
  }
  return have ? 0 : drive_fail(DRIVE_DIR_FULL);
}

void label_entry(const unsigned char* name, unsigned char* entry) {
  std::memset(entry, 0, DIR_ENTRY);
  std::memcpy(entry + DIR_NAME, name, 11);
  if (entry[0] == DIR_DELETED) entry[0] = DIR_E5_NAME;
  entry[DIR_ATTR] = FA_LABEL;
  DOS_DATE_TIME now;
  dos_date_time(&now);
  store_le16(entry + DIR_TIME, dos_pack_time(now.hour, now.minute, now.second));
  store_le16(entry + DIR_DATE, dos_pack_date(now.year, now.month, now.day));
}

bool in_root(const FAT_GEOMETRY& g, long sector) {
  return sector > 0 && sector >= static_cast<long>(g.root_start) &&
         sector < static_cast<long>(g.root_start + g.root_sectors);
}

// What the boot sector keeps of the label whose root entry is entry: its name (a first 05h
// standing for E5h), or "NO NAME    " once the entry is deleted, as DOS formats a diskette
// without a label.
void boot_copy(const unsigned char* entry, unsigned char* copy) {
  if (entry[0] == DIR_DELETED) {
    std::memcpy(copy, "NO NAME    ", 11);
    return;
  }
  std::memcpy(copy, entry + DIR_NAME, 11);
  if (copy[0] == DIR_E5_NAME) copy[0] = DIR_DELETED;
}

} // namespace

int abs_read(int drive, long sector, unsigned char* buff) {
  SECTOR_BUFF boot;
  FAT_GEOMETRY g;
  if (read_volume(drive, boot.buff, &g) != 0) return -1;
  if (sector < 0 || sector >= static_cast<long>(g.total_sectors))
    return drive_fail(DRIVE_OUT_OF_RANGE);
  if (sector == 0) {
    std::memcpy(buff, boot.buff, SECTOR_BYTES);
    return 0;
  }
  return medium_read(drive, sector, buff);
}

int abs_write(int drive, long sector, const unsigned char* buff) {
  SECTOR_BUFF boot;
  FAT_GEOMETRY g;
  if (read_volume(drive, boot.buff, &g) != 0) return -1;
  if (!in_root(g, sector)) return drive_fail(DRIVE_OUT_OF_RANGE);
  return medium_write(drive, sector, buff);
}

int abs_write_label(int drive, long sector, const unsigned char* buff, int slot) {
  // The boot sector as it is now, checked as every call checks it: its copy is all that changes.
  SECTOR_BUFF boot;
  FAT_GEOMETRY g;
  if (read_volume(drive, boot.buff, &g) != 0) return -1;
  if (!in_root(g, sector) || slot < 0 || slot >= DIR_PER_SECTOR)
    return drive_fail(DRIVE_OUT_OF_RANGE);
  if (boot.buff[BS_EXT_SIGNATURE] != EXT_BOOT_SIGNATURE) return medium_write(drive, sector, buff);
  boot_copy(buff + slot * DIR_ENTRY, boot.buff + BS_VOLUME_LABEL);
  return medium_write_with_boot(drive, sector, buff, boot.buff);
}

int dos_findfirst(const char* pattern, int attr, FIND_RESULT* found) {
  FIND_STATE& s = found->state;
  s.drive = path_drive(pattern);
  if (s.drive < 0) return drive_fail(DRIVE_NOT_FOUND);
  SECTOR_BUFF boot;
  if (read_volume(s.drive, boot.buff, &s.geometry) != 0) return -1;
  const char* rest = pattern + 2;
  const char* name = std::strrchr(rest, '\\');
  name = name ? name + 1 : rest;
  size_t dir_len = name > rest ? static_cast<size_t>(name - rest - 1) : 0;
  if (dir_find_path(s.drive, s.geometry, rest, dir_len, &s.pos) != 0) return -1;
  return search_from(name, attr, found);
}

int dos_findfirst_in(int drive, const DIR_WALK& dir, const char* name, int attr,
                     FIND_RESULT* found) {
  FIND_STATE& s = found->state;
  s.drive = drive;
  SECTOR_BUFF boot;
  if (read_volume(s.drive, boot.buff, &s.geometry) != 0) return -1;
  int depth = dir.depth < 0 ? 0 : dir.depth > DIR_LEVELS ? DIR_LEVELS : dir.depth;
  if (dir_find_levels(s.drive, s.geometry, dir.level, depth, &s.pos) != 0) return -1;
  return search_from(name, attr, found);
}

int dos_findnext(FIND_RESULT* found) {
  FIND_STATE& s = found->state;
  DIR_SLOT e;
  for (;;) {
    int r = dir_next(s.drive, s.geometry, &s.pos, &e);
    if (r < 0) return -1;
    if (r == 0 || e.entry[0] == DIR_END) return drive_fail(DRIVE_NOT_FOUND);
    if (e.entry[0] == DIR_DELETED) {
      long_name_reset(&s.long_name);
      continue;
    }
    if (is_long_name_piece(e.entry[DIR_ATTR])) {
      long_name_piece(&s.long_name, e.entry);
      continue;
    }
    char long_name[256];
    bool has_long = long_name_for(&s.long_name, e.entry, long_name);
    if (!wanted(e.entry[DIR_ATTR], s.mask) || !dos_name_matches(s.pattern, e.entry)) continue;
    report(e, found);
    found->long_name[0] = 0;
    if (has_long && !same_but_case(long_name, found->name))
      std::strcpy(found->long_name, long_name);
    return 0;
  }
}

long dos_read_file(const char* path, unsigned char* out, size_t limit) {
  FIND_RESULT f;
  if (dos_findfirst(path, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH, &f) != 0) return -1;
  return read_found(f, out, limit);
}

long dos_read_file_in(int drive, const DIR_WALK& dir, const char* name, unsigned char* out,
                      size_t limit) {
  FIND_RESULT f;
  if (dos_findfirst_in(drive, dir, name, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH, &f) != 0)
    return -1;
  return read_found(f, out, limit);
}

int dos_create_label(const char* path) {
  int drive = path_drive(path);
  if (drive < 0 || path[2] != '\\' || std::strchr(path + 3, '\\'))
    return drive_fail(DRIVE_NOT_FOUND);
  if (!dos_name_valid(path + 3)) return drive_fail(DRIVE_BAD_NAME);
  SECTOR_BUFF sector;
  FAT_GEOMETRY g;
  if (read_volume(drive, sector.buff, &g) != 0) return -1;
  DIR_SLOT free{};
  if (free_root_entry(drive, g, &free) != 0) return -1;
  unsigned char name[11];
  dos_name_form(path + 3, std::strlen(path + 3), name, false);
  if (medium_read(drive, free.sector, sector.buff) != 0) return -1;
  label_entry(name, sector.buff + free.slot * DIR_ENTRY);
  if (abs_write_label(drive, free.sector, sector.buff, free.slot) != 0) return -1;
  return 5; // the first handle DOS gives a program
}
