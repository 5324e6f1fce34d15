// The media in the drives, images or devices, held open from a drive's first read until the
// program next shows the screen or another image is put in. Only regular files and block
// devices are opened; a block device is opened for writing exclusively, so that a mounted
// diskette is never written under its file system's feet. A raw image is read and written in
// place; an image in any other format (told by its content, never its name) is decoded into
// memory when it is opened.
#include "diskette/drive_media.h"
#include "base/work_counts.h"
#include "diskette/drive_images.h"
#include "diskette/image_formats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LETTERS = 26;

struct HELD {
  int fd = -1; // a raw image or a device
  bool writable = false;
  long long bytes = 0;
  bool decoded = false; // an image of another format, whose sectors are in image
  IMAGE_SECTORS image;
};

HELD held[LETTERS];
DRIVE_ERROR last_error = DRIVE_OK;
long last_sector = -1; // the sector the last failure was at, or -1

void let_go(HELD& h) {
  if (h.fd >= 0) close(h.fd);
  h = HELD{};
}

DRIVE_ERROR open_error(int err, bool write) {
  switch (err) {
  case ENOENT:
  case ENOTDIR: return DRIVE_NOT_FOUND;
  case ENXIO:
  case ENODEV:
  case ENOMEDIUM: return DRIVE_NO_DISK;
  case EBUSY: return DRIVE_IN_USE;
  case EACCES:
  case EPERM:
  case EROFS: return write ? DRIVE_READ_ONLY : DRIVE_NO_ACCESS;
  default: return DRIVE_BAD_SECTOR;
  }
}

// The image of the given format in the file at path (member of it, for a zip) decoded into
// memory: 0 with the image held, 1 when it is no container after all, or -1.
int hold_decoded(const std::string& path, const std::string& member, IMAGE_FORMAT format, HELD* h) {
  int r = image_decode(path, member, format, &h->image);
  if (r != 0) return r;
  h->decoded = true;
  h->bytes = static_cast<long long>(h->image.bytes.size());
  return 0;
}

// A regular file whose first sector is no raw image is decoded, unless it turns out to be no
// container after all: 0 with the image held, 1 to read the file in place, or -1.
int open_container(int fd, const std::string& path, HELD* h) {
  unsigned char head[FAT_SECTOR];
  ssize_t n;
  do n = pread(fd, head, sizeof head, 0);
  while (n < 0 && errno == EINTR);
  IMAGE_FORMAT format = image_format(head, n > 0 ? static_cast<size_t>(n) : 0);
  if (format == FORMAT_RAW || (format == FORMAT_UNKNOWN && n < FAT_SECTOR)) return 1;
  return hold_decoded(path, "", format, h);
}

// "box.zip/disk2.imd": an image in a zip, named as a file in a folder would be. The zip is the
// first part of the path that is a file.
bool zip_member(const std::string& path, std::string* zip, std::string* member) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    struct stat st;
    *zip = path.substr(0, at);
    if (stat(zip->c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
      *member = path.substr(at + 1);
      return !member->empty();
    }
  }
  return false;
}

// A FIFO or a terminal named on the command line would block the open or the reads: only a
// regular file or a block device is taken, and it is looked at before it is opened.
int open_medium(const char* path, bool write, HELD* h) {
  struct stat st;
  std::string zip, member;
  if (stat(path, &st) != 0 && errno == ENOTDIR && zip_member(path, &zip, &member)) {
    COUNT_WORK(drive_opens, 1);
    return hold_decoded(zip, member, FORMAT_ZIP, h) == 0 ? 0 : -1;
  }
  if (stat(path, &st) != 0) return drive_fail(open_error(errno, write));
  bool device = S_ISBLK(st.st_mode);
  if (!device && !S_ISREG(st.st_mode)) return drive_fail(DRIVE_NOT_FAT);
  // An image nobody may write is read-only also for root, who could open it for writing (the
  // program is often run as root for /dev/fd0).
  if (write && !device && (st.st_mode & 0222) == 0) return drive_fail(DRIVE_READ_ONLY);
  int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
  if (device && write) flags |= O_EXCL;
  if (!device) flags |= O_NONBLOCK;
  int fd = open(path, flags);
  if (fd < 0) return drive_fail(open_error(errno, write));
  COUNT_WORK(drive_opens, 1);
  if (!device) {
    int r = open_container(fd, path, h);
    if (r <= 0) close(fd);
    if (r <= 0) return r;
  }
  off_t end = -1;
  if (fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
    end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    close(fd);
    return drive_fail(DRIVE_NOT_FAT);
  }
  h->fd = fd;
  h->writable = write;
  h->bytes = static_cast<long long>(end);
  return 0;
}

// The drive's medium, open for reading, or for writing too when write is set.
HELD* hold(int drive, bool write) {
  const char* path = drive_image(drive);
  if (!path) {
    drive_fail(DRIVE_NOT_FOUND);
    return nullptr;
  }
  HELD& h = held[drive];
  if (h.decoded || (h.fd >= 0 && (h.writable || !write))) return &h;
  let_go(h);
  return open_medium(path, write, &h) == 0 ? &h : nullptr;
}

bool in_medium(const HELD& h, long sector) {
  return sector >= 0 && (static_cast<long long>(sector) + 1) * FAT_SECTOR <= h.bytes;
}

// The drive's medium, open (for writing too when write is set) and long enough to hold sector.
HELD* at_sector(int drive, long sector, bool write) {
  HELD* h = hold(drive, write);
  if (h && !in_medium(*h, sector)) {
    drive_fail_at(DRIVE_OUT_OF_RANGE, sector);
    return nullptr;
  }
  return h;
}

// 0 when a read or write moved the whole sector, else -1 with its reason.
int moved(ssize_t n, bool write, long sector) {
  if (n == FAT_SECTOR) return 0;
  return drive_fail_at(n < 0 ? open_error(errno, write) : DRIVE_BAD_SECTOR, sector);
}

} // namespace

void medium_let_go(int drive) {
  if (drive >= 0 && drive < LETTERS) let_go(held[drive]);
}

int medium_read(int drive, long sector, unsigned char* buff) {
  HELD* h = at_sector(drive, sector, false);
  if (!h) return -1;
  if (h->decoded) {
    if (h->image.bad[static_cast<size_t>(sector)]) return drive_fail_at(DRIVE_BAD_SECTOR, sector);
    std::memcpy(buff, &h->image.bytes[static_cast<size_t>(sector) * FAT_SECTOR], FAT_SECTOR);
    return 0;
  }
  ssize_t n;
  do n = pread(h->fd, buff, FAT_SECTOR, static_cast<off_t>(sector) * FAT_SECTOR);
  while (n < 0 && errno == EINTR);
  return moved(n, false, sector);
}

int medium_read_run(int drive, long sector, long count, unsigned char* buff) {
  if (count <= 0) return 0;
  HELD* h = at_sector(drive, sector + count - 1, false);
  if (!h || !at_sector(drive, sector, false)) return -1;
  if (h->decoded) {
    for (long k = 0; k < count; k++)
      if (h->image.bad[static_cast<size_t>(sector + k)]) return drive_fail(DRIVE_BAD_SECTOR);
    std::memcpy(buff, &h->image.bytes[static_cast<size_t>(sector) * FAT_SECTOR],
                static_cast<size_t>(count) * FAT_SECTOR);
    return 0;
  }
  size_t want = static_cast<size_t>(count) * FAT_SECTOR, got = 0;
  while (got < want) {
    ssize_t n = pread(h->fd, buff + got, want - got,
                      static_cast<off_t>(sector) * FAT_SECTOR + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return drive_fail(n < 0 ? open_error(errno, false) : DRIVE_BAD_SECTOR);
    got += static_cast<size_t>(n);
  }
  return 0;
}

namespace {
bool protected_drive[26]; // drives whose writes are refused as a write-protected diskette's
} // namespace

void drive_write_protect(int drive, bool on) {
  if (drive >= 0 && drive < 26) protected_drive[drive] = on;
}

namespace {

int put_sector(const HELD& h, long sector, const unsigned char* buff) {
  ssize_t n;
  do n = pwrite(h.fd, buff, FAT_SECTOR, static_cast<off_t>(sector) * FAT_SECTOR);
  while (n < 0 && errno == EINTR);
  return moved(n, true, sector);
}

// The drive's medium to write the sectors of writes on, or nullptr with the reason set.
HELD* for_writing(int drive, const SECTOR_WRITE* writes, int count) {
  if (drive >= 0 && drive < 26 && protected_drive[drive]) {
    drive_fail(DRIVE_READ_ONLY);
    return nullptr;
  }
  HELD* h = nullptr;
  for (int k = 0; k < count; k++)
    if (!(h = at_sector(drive, writes[k].sector, true))) return nullptr;
  return h;
}

// Sectors put in through a shared mapping of the medium, its pages faulted in first: the copies
// follow each other with no call between them, where a kill of the program between two write
// calls would land the first sector without the second. 1 when the medium cannot be mapped.
int map_sectors(const HELD& h, const SECTOR_WRITE* writes, int count) {
  long last = 0;
  for (int k = 0; k < count; k++) last = std::max(last, writes[k].sector);
  size_t len = static_cast<size_t>(last + 1) * FAT_SECTOR;
  void* m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, h.fd, 0);
  if (m == MAP_FAILED) return 1;
  auto* bytes = static_cast<unsigned char*>(m);
  for (int k = 0; k < count; k++) {
    volatile unsigned char* at = bytes + static_cast<size_t>(writes[k].sector) * FAT_SECTOR;
    *at = *at;
  }
  for (int k = 0; k < count; k++)
    std::memcpy(bytes + static_cast<size_t>(writes[k].sector) * FAT_SECTOR, writes[k].buff,
                FAT_SECTOR);
  int synced = msync(m, len, MS_SYNC);
  munmap(m, len);
  return synced == 0 ? 0 : drive_fail_at(DRIVE_BAD_SECTOR, writes[0].sector);
}

// The sectors written, then made durable together: the label is on the diskette before the
// program says it is.
int write_sectors(int drive, const SECTOR_WRITE* writes, int count) {
  HELD* h = for_writing(drive, writes, count);
  if (!h) return -1;
  if (h->decoded) return image_write(drive_image(drive), writes, count, &h->image);
  if (count > 1) {
    int mapped = map_sectors(*h, writes, count);
    if (mapped != 1) return mapped;
  }
  for (int k = 0; k < count; k++)
    if (put_sector(*h, writes[k].sector, writes[k].buff) != 0) return -1;
  return fdatasync(h->fd) == 0 ? 0 : drive_fail_at(DRIVE_BAD_SECTOR, writes[0].sector);
}

} // namespace

int medium_write(int drive, long sector, const unsigned char* buff) {
  SECTOR_WRITE w{sector, buff};
  return write_sectors(drive, &w, 1);
}

int medium_write_with_boot(int drive, long sector, const unsigned char* buff,
                           const unsigned char* boot) {
  SECTOR_WRITE w[2] = {{sector, buff}, {0, boot}};
  return write_sectors(drive, w, 2);
}

void drives_release() {
  for (HELD& h : held) let_go(h);
}

int drive_fail(DRIVE_ERROR why) {
  return drive_fail_at(why, -1);
}

int drive_fail_at(DRIVE_ERROR why, long sector) {
  last_error = why;
  last_sector = sector;
  return -1;
}

DRIVE_ERROR drive_error() {
  return last_error;
}

long drive_error_sector() {
  return last_sector;
}

const char* drive_error_text(DRIVE_ERROR e) {
  switch (e) {
  case DRIVE_OK: return "no error";
  case DRIVE_NOT_FOUND: return "not found";
  case DRIVE_NO_DISK: return "no diskette in the drive";
  case DRIVE_NO_ACCESS: return "permission denied";
  case DRIVE_NOT_FAT: return "not a FAT volume";
  case DRIVE_BAD_SECTOR: return "bad sector";
  case DRIVE_READ_ONLY: return "read-only";
  case DRIVE_IN_USE: return "in use (mounted)";
  case DRIVE_OUT_OF_RANGE: return "out of range";
  case DRIVE_DIR_FULL: return "root directory full";
  case DRIVE_LABEL_EXISTS: return "the diskette has a label already";
  case DRIVE_BAD_NAME: return "not a valid name";
  case DRIVE_BAD_IMAGE: return "a damaged image file";
  case DRIVE_TOO_BIG: return "more than 4 MB of sectors in one image";
  case DRIVE_FORMAT_READ_ONLY: return "the image's format is read-only";
  case DRIVE_NOT_REWRITTEN: return "the image file cannot be rewritten as it was";
  }
  return "unknown";
}
