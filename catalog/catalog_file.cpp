// Opening, locking, positioning and the record reads and writes of the catalog. Every record is
// written with one positioned write of all its bytes, and the index learns of it only once it
// is in the file; the file stays locked from openf to closef so that no one else writes it.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int fcfbd = -1;
long lbuff = 175;
FILE_ZAP inbuff, outbuff;

namespace {

constexpr int MAX_OPEN = 16;
CAT_FILE* open_files[MAX_OPEN];
std::string open_error;
bool read_beside_writer; // the last openf_read found a writer holding the catalog

int fail_open(int fd, const std::string& why) {
  if (fd >= 0) close(fd);
  open_error = why;
  return -1;
}

// Reads the whole records into the index; a read error fails the open.
bool build_index(CAT_FILE* f) {
  idx_reserve(&f->idx, f->nslots);
  CAT_SCAN s;
  scan_open(&s, f->fd);
  FILE_ZAP rec;
  while (scan_next(&s, &rec)) idx_push(&f->idx, &rec);
  bool ok = !s.failed;
  scan_close(&s);
  if (ok) idx_build_table(&f->idx);
  f->pos = 0;
  return ok;
}

int register_file(CAT_FILE* f) {
  for (auto& slot : open_files)
    if (!slot) {
      slot = f;
      return 1;
    }
  return 0;
}

void unregister_file(CAT_FILE* f) {
  for (auto& slot : open_files)
    if (slot == f) slot = nullptr;
  if (cat_last_found == f) cat_last_found = nullptr;
}

// A new catalog gets mode 0666 less the umask, as every file a program creates.
int open_catalog(const char* name, int flags, int lock, bool scan_only) {
  int fd = open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) return fail_open(-1, std::strerror(errno));
  if (flock(fd, lock | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || lock != LOCK_SH)
      return fail_open(fd, errno == EWOULDBLOCK ? "in use" : std::strerror(errno));
    read_beside_writer = true; // reading is harmless: see openf_read
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return fail_open(fd, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail_open(fd, "not a regular file");
  if (st.st_size / REC_LEN >= static_cast<long>(IDX_EMPTY)) return fail_open(fd, "too large");
  auto* f = new (std::nothrow) CAT_FILE{fd, 0, st.st_size / REC_LEN, (flags & O_RDWR) != 0, {}};
  if (!f || !register_file(f)) {
    delete f;
    return fail_open(fd, "too many open catalogs");
  }
  int err = 0;
  errno = 0;
  try {
    if (scan_only)
      idx_build_table(&f->idx); // empty: a catalog opened to be scanned needs no index
    else if (!build_index(f))
      err = errno ? errno : EIO;
  } catch (const std::bad_alloc&) {
    err = ENOMEM;
  }
  if (err) {
    unregister_file(f);
    delete f;
    return fail_open(fd, std::strerror(err));
  }
  open_error.clear();
  return fd;
}

ssize_t pwrite_once(int fd, const void* buf, size_t n, off_t at) {
  ssize_t r;
  do r = pwrite(fd, buf, n, at);
  while (r < 0 && errno == EINTR);
  return r;
}

// After a failed write the slot may hold anything; the index takes what the file now says.
void resync_slot(CAT_FILE* f, long slot) {
  if (slot >= f->nslots) return;
  unsigned char raw[sizeof(FILE_ZAP)];
  if (read_slots(f, slot, 1, raw) != 1) return;
  FILE_ZAP rec;
  decrypt_into(reinterpret_cast<unsigned char*>(&rec), raw, REC_LEN);
  idx_set(&f->idx, static_cast<uint32_t>(slot), &rec);
}

} // namespace

CAT_FILE* cat_last_found;

CAT_FILE* cat_file_lookup(int fcn) {
  if (fcn < 0) return nullptr;
  for (auto* f : open_files)
    if (f && f->fd == fcn) return cat_last_found = f;
  return nullptr;
}

long read_slots(CAT_FILE* f, long slot, long count, unsigned char* buf) {
  size_t want = static_cast<size_t>(count * REC_LEN), got = 0;
  while (got < want) {
    ssize_t r = pread(f->fd, buf + got, want - got, static_cast<off_t>(slot * REC_LEN + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<long>(got) / REC_LEN;
}

int openf(const char* name) {
  return open_catalog(name, O_RDWR | O_CREAT, LOCK_EX, false);
}

int openf_read(const char* name, int flags) {
  read_beside_writer = false;
  return open_catalog(name, O_RDONLY, LOCK_SH, (flags & OPEN_SCAN_ONLY) != 0);
}

int openf_read_busy() {
  return read_beside_writer;
}

const char* openf_error() {
  return open_error.c_str();
}

int readf(int fcn, char* buff, long lbuff) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || lbuff <= 0) return -1;
  if (f->pos + lbuff > f->nslots * REC_LEN) return 0;
  long got = 0;
  while (got < lbuff) {
    ssize_t r = pread(f->fd, buff + got, static_cast<size_t>(lbuff - got), f->pos + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0; // shorter than when it was opened: no whole record here
    got += r;
  }
  decrypt(buff, lbuff);
  f->pos += lbuff;
  return static_cast<int>(lbuff);
}

int writef(int fcn, char* buff, long lbuff) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || !f->writable) {
    errno = EBADF;
    return -1;
  }
  long slot = f->pos / REC_LEN;
  if (lbuff != REC_LEN || f->pos % REC_LEN != 0 || slot > f->nslots) {
    errno = EINVAL; // a record anywhere else would misalign every one after it
    return -1;
  }
  unsigned char raw[sizeof(FILE_ZAP)];
  std::memcpy(raw, buff, sizeof raw);
  crypt(raw, REC_LEN);
  if (pwrite_once(f->fd, raw, sizeof raw, f->pos) != REC_LEN) {
    int err = errno;
    resync_slot(f, slot);
    errno = err;
    return -1;
  }
  idx_set(&f->idx, static_cast<uint32_t>(slot), reinterpret_cast<const FILE_ZAP*>(buff));
  if (slot == f->nslots) f->nslots++;
  f->pos += REC_LEN;
  return static_cast<int>(REC_LEN);
}

int closef(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return -1;
  unregister_file(f);
  delete f;
  return close(fcn);
}

int gotop(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return -1;
  f->pos = 0;
  return 0;
}

int gobot(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return -1;
  f->pos = f->nslots * REC_LEN;
  return 0;
}

int skip(int fcn, int nzap, int lzap) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return -1;
  auto by = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(nzap) * lzap));
  if (f->pos + by < 0) return -1;
  f->pos += by;
  return 0;
}

long torn_tail_bytes(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) return 0;
  long past = static_cast<long>(st.st_size) - f->nslots * REC_LEN;
  return past > 0 ? past : 0;
}

int flushf(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  return f && fdatasync(f->fd) == 0 ? 1 : 0;
}
