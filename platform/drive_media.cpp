// The media in the drives, images or devices, held open from a drive's first read until the
// program next shows the screen or another image is put in. Only regular files and block
// devices are opened; a block device is opened for writing exclusively, so that a mounted
// diskette is never written under its file system's feet.
#include "platform/drive_media.h"
#include "platform/drive_images.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LETTERS = 26;

struct HELD {
  int fd = -1;
  bool writable = false;
  long long bytes = 0;
};

HELD held[LETTERS];
DRIVE_ERROR last_error = DRIVE_OK;
int opens = 0;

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

// A FIFO or a terminal named on the command line would block the open or the reads: only a
// regular file or a block device is taken, and it is looked at before it is opened.
int open_medium(const char* path, bool write, HELD* h) {
  struct stat st;
  if (stat(path, &st) != 0) return drive_fail(open_error(errno, write));
  bool device = S_ISBLK(st.st_mode);
  if (!device && !S_ISREG(st.st_mode)) return drive_fail(DRIVE_NOT_FAT);
  int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
  if (device && write) flags |= O_EXCL;
  if (!device) flags |= O_NONBLOCK;
  int fd = open(path, flags);
  if (fd < 0) return drive_fail(open_error(errno, write));
  opens++;
  off_t end = -1;
  if (fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
    end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    close(fd);
    return drive_fail(DRIVE_NOT_FAT);
  }
  *h = HELD{fd, write, static_cast<long long>(end)};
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
  if (h.fd >= 0 && (h.writable || !write)) return &h;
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
    drive_fail(DRIVE_OUT_OF_RANGE);
    return nullptr;
  }
  return h;
}

// 0 when a read or write moved the whole sector, else -1 with its reason.
int moved(ssize_t n, bool write) {
  if (n == FAT_SECTOR) return 0;
  return drive_fail(n < 0 ? open_error(errno, write) : DRIVE_BAD_SECTOR);
}

} // namespace

void medium_let_go(int drive) {
  if (drive >= 0 && drive < LETTERS) let_go(held[drive]);
}

int medium_read(int drive, long sector, unsigned char* buff) {
  HELD* h = at_sector(drive, sector, false);
  if (!h) return -1;
  ssize_t n;
  do n = pread(h->fd, buff, FAT_SECTOR, static_cast<off_t>(sector) * FAT_SECTOR);
  while (n < 0 && errno == EINTR);
  return moved(n, false);
}

int medium_write(int drive, long sector, const unsigned char* buff) {
  HELD* h = at_sector(drive, sector, true);
  if (!h) return -1;
  ssize_t n;
  do n = pwrite(h->fd, buff, FAT_SECTOR, static_cast<off_t>(sector) * FAT_SECTOR);
  while (n < 0 && errno == EINTR);
  if (moved(n, true) != 0) return -1;
  // The label is on the diskette before the program says it is.
  return fdatasync(h->fd) == 0 ? 0 : drive_fail(DRIVE_BAD_SECTOR);
}

void drives_release() {
  for (HELD& h : held) let_go(h);
}

int drive_fail(DRIVE_ERROR why) {
  last_error = why;
  return -1;
}

DRIVE_ERROR drive_error() {
  return last_error;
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
  }
  return "unknown";
}

int drive_opens() {
  return opens;
}
