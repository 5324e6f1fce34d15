// Opening, locking, positioning and the record reads and writes of the catalog. Every record is
// written with one positioned write of all its bytes, and the index learns of it only once it
// is in the file; the file stays locked from openf to closef so that no one else writes it.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int fcfbd = -1;
long lbuff = 175;
FILE_ZAP inbuff, outbuff;

namespace {

constexpr int MAX_OPEN = 16;
CAT_FILE* open_files[MAX_OPEN];
std::string open_error;
bool read_beside_writer; // the last openf_read found a writer holding the catalog
int open_errno;          // why the open itself failed, 0 when it did not

int fail_open(int fd, const std::string& why) {
  if (fd >= 0) close(fd);
  open_error = why;
  return -1;
}

// The index is built in one pass over the file; a read error fails the open.
bool build_index(CAT_FILE* f) {
  if (!idx_reserve(&f->idx, f->nslots)) return false;
  auto take = [](void* idx, const unsigned char* stored, long n) {
    idx_push_stored(static_cast<CAT_INDEX*>(idx), stored, static_cast<int>(n));
  };
  if (!pass_records(f, take, &f->idx)) return false;
  idx_finish(&f->idx);
  f->pos = 0;
  return true;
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
  open_errno = fd < 0 ? errno : 0;
  if (fd < 0) return fail_open(-1, std::strerror(errno));
  if (flock(fd, lock | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || lock != LOCK_SH)
      return fail_open(fd, errno == EWOULDBLOCK ? "in use" : std::strerror(errno));
    read_beside_writer = true; // reading is harmless: see openf_read
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return fail_open(fd, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail_open(fd, "not a regular file");
  if (st.st_size / REC_LEN >= static_cast<long>(SLOT_BITS)) return fail_open(fd, "too large");
  bool writable = (flags & O_RDWR) != 0;
  auto* f =
      new (std::nothrow) CAT_FILE{fd, 0, st.st_size / REC_LEN, writable, writable ? 0 : EBADF, {}};
  if (!f || !register_file(f)) {
    delete f;
    return fail_open(fd, "too many open catalogs");
  }
  int err = 0;
  errno = 0;
  try {
    if (!scan_only && !build_index(f)) // a catalog opened to be scanned needs no index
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

// The record's bytes at `at`: a write cut short (a full disk, a file-size limit) is followed by
// one for the rest, which either finishes the record or fails with the system's reason. 1, or
// 0 with errno set.
int pwrite_whole(int fd, const unsigned char* raw, size_t n, off_t at) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = pwrite_once(fd, raw + done, n - done, at + static_cast<off_t>(done));
    if (r < 0) return 0;
    if (r == 0) return errno = ENOSPC, 0;
    done += static_cast<size_t>(r);
  }
  return 1;
}

// After a failed write the slot may hold anything; the index takes what the file now says, and
// keeps what it had when even that cannot be read (every use of the index reads to confirm).
void resync_slot(CAT_FILE* f, long slot, const FILE_ZAP* old) {
  FILE_ZAP now;
  if (slot < f->nslots && read_record(f, slot, &now))
    idx_set(&f->idx, static_cast<uint32_t>(slot), old, &now);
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

int read_record(CAT_FILE* f, long slot, FILE_ZAP* rec) {
  unsigned char raw[sizeof(FILE_ZAP)];
  if (read_slots(f, slot, 1, raw) != 1) return 0;
  decrypt_record(reinterpret_cast<unsigned char*>(rec), raw);
  return 1;
}

// A catalog that exists but may not be written (on read-only media, without write permission,
// made immutable) is opened for reading under a shared lock, so that it can still be browsed;
// its writes then fail with the reason the open for writing was refused.
int openf(const char* name) {
  int fd = open_catalog(name, O_RDWR | O_CREAT, LOCK_EX, false);
  int refused = open_errno;
  if (fd >= 0 || (refused != EACCES && refused != EROFS && refused != EPERM)) return fd;
  std::string why = open_error;
  read_beside_writer = false;
  fd = open_catalog(name, O_RDONLY, LOCK_SH, false);
  if (fd >= 0 && read_beside_writer) { // the program keeps out of a catalog being written
    closef(fd);
    fd = fail_open(-1, "in use");
  } else if (fd >= 0) {
    cat_file(fd)->write_errno = refused;
  } else if (open_errno == ENOENT) {
    open_error = why; // there is none to read: what stands is that it could not be created
  }
  return fd;
}

int catalog_read_only(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  return f && !f->writable;
}

long catalog_slots(int fcn) {
  CAT_FILE* f = cat_file(fcn);
  return f ? f->nslots : 0;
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

int readf(int fcn, char* buff, long len) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || len <= 0) return -1;
  if (f->pos + len > f->nslots * REC_LEN) return 0;
  long got = 0;
  while (got < len) {
    ssize_t r = pread(f->fd, buff + got, static_cast<size_t>(len - got), f->pos + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0; // shorter than when it was opened: no whole record here
    got += r;
  }
  decrypt(buff, len);
  f->pos += len;
  return static_cast<int>(len);
}

// The index learns what the slot held from the file itself, so that a record whose place or
// name changes leaves its old entries; a slot that cannot be read first is not written.
// The two records go out in one write at the end of the file, within one page of it: a write
// killed midway stops only where it goes on into the next page, so one that stays within a page
// is whole or absent. Where the pair would reach into the next page, deleted slots are written
// before it (one or two, reused later as any deleted slot); the index learns of the pair only
// once it is written.
int append_pair(int fcn, const FILE_ZAP* first, const FILE_ZAP* second) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || !f->writable) {
    errno = f ? f->write_errno : EBADF;
    return 0;
  }
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  for (long at = f->nslots * REC_LEN; at % page + 2 * REC_LEN > page; at += REC_LEN) {
    FILE_ZAP filler;
    clear_buff(&filler, REC_LEN);
    filler.deleted = '*';
    f->pos = at;
    if (writef(fcn, reinterpret_cast<char*>(&filler), REC_LEN) != REC_LEN) return 0;
  }
  long slot = f->nslots;
  if (slot + 1 >= static_cast<long>(SLOT_BITS) - 1) {
    errno = EFBIG;
    return 0;
  }
  if (!idx_keys_ready(&f->idx)) {
    errno = ENOMEM;
    return 0;
  }
  unsigned char raw[2 * sizeof(FILE_ZAP)];
  std::memcpy(raw, first, sizeof(FILE_ZAP));
  std::memcpy(raw + sizeof(FILE_ZAP), second, sizeof(FILE_ZAP));
  scramble(raw, REC_LEN);
  scramble(raw + REC_LEN, REC_LEN);
  off_t at = static_cast<off_t>(slot) * REC_LEN;
  if (!pwrite_whole(f->fd, raw, sizeof raw, at)) {
    int err = errno;
    bool cut = ftruncate(f->fd, at) == 0; // failing, the tail stays torn and is never read
    (void)cut;
    resync_slot(f, slot, nullptr);
    errno = err;
    return 0;
  }
  idx_set(&f->idx, static_cast<uint32_t>(slot), nullptr, first);
  f->nslots++;
  idx_set(&f->idx, static_cast<uint32_t>(slot) + 1, nullptr, second);
  f->nslots++;
  f->pos = f->nslots * REC_LEN;
  return 1;
}

// Both are found first. A file-size limit would cut a write between the two marks, so the
// last byte of the later record is first written as it stands: a limit below it fails there,
// with nothing changed. Within one page of the file, the two go out in one write with the
// records between them written again as they stand, which a kill leaves whole or absent. Further
// apart, a write would stop at a page's edge when killed just as two writes may stop between
// them, so each is written alone, one straight after the other, with no record read between.
int delete_pair(int fcn, const FILE_ZAP* first, const FILE_ZAP* second) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || !f->writable) {
    errno = f ? f->write_errno : EBADF;
    return 0;
  }
  FILE_ZAP want[2] = {*first, *second}, found[2];
  long slots[2] = {-1, -1};
  for (int k = 0; k < 2; k++)
    if (find(fcn, &found[k], &want[k], REC_LEN)) slots[k] = f->pos / REC_LEN - 1;
  FILE_ZAP marked[2] = {found[0], found[1]};
  marked[0].deleted = marked[1].deleted = '*';
  if (slots[0] < 0 || slots[1] < 0) { // one alone is one record's write
    int k = slots[0] < 0;
    if (slots[k] < 0) return 1;
    f->pos = slots[k] * REC_LEN;
    return writef(fcn, reinterpret_cast<char*>(&marked[k]), REC_LEN) == REC_LEN;
  }
  if (!idx_keys_ready(&f->idx)) return errno = ENOMEM, 0;
  long lo = std::min(slots[0], slots[1]), hi = std::max(slots[0], slots[1]);
  off_t start = static_cast<off_t>(lo * REC_LEN), end = static_cast<off_t>((hi + 1) * REC_LEN);
  unsigned char last;
  errno = 0;
  if (pread(f->fd, &last, 1, end - 1) != 1 || !pwrite_whole(f->fd, &last, 1, end - 1)) {
    if (!errno) errno = EIO;
    return 0;
  }
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  if (start / page != (end - 1) / page) {
    for (int k = 0; k < 2; k++) {
      f->pos = slots[k] * REC_LEN;
      if (writef(fcn, reinterpret_cast<char*>(&marked[k]), REC_LEN) != REC_LEN) return 0;
    }
    return 1;
  }
  std::vector<unsigned char> raw(static_cast<size_t>(end - start));
  if (read_slots(f, lo, hi - lo + 1, raw.data()) != hi - lo + 1) {
    if (!errno) errno = EIO;
    return 0;
  }
  for (int k = 0; k < 2; k++) {
    unsigned char* at = raw.data() + (slots[k] - lo) * REC_LEN;
    std::memcpy(at, &marked[k], REC_LEN);
    scramble(at, REC_LEN);
  }
  if (!pwrite_whole(f->fd, raw.data(), raw.size(), start)) {
    int err = errno;
    for (int k = 0; k < 2; k++) resync_slot(f, slots[k], &found[k]);
    errno = err;
    return 0;
  }
  for (int k = 0; k < 2; k++)
    idx_set(&f->idx, static_cast<uint32_t>(slots[k]), &found[k], &marked[k]);
  f->pos = (hi + 1) * REC_LEN;
  return 1;
}

int writef(int fcn, char* buff, long len) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || !f->writable) {
    errno = f ? f->write_errno : EBADF;
    return -1;
  }
  long slot = f->pos / REC_LEN;
  if (len != REC_LEN || f->pos % REC_LEN != 0 || slot > f->nslots) {
    errno = EINVAL; // a record anywhere else would misalign every one after it
    return -1;
  }
  if (slot >= static_cast<long>(SLOT_BITS) - 1) {
    errno = EFBIG; // past what the index can number (some 187 GB)
    return -1;
  }
  if (!idx_keys_ready(&f->idx)) {
    errno = ENOMEM; // a write the index could not follow would leave it untrue
    return -1;
  }
  FILE_ZAP old;
  bool had = idx_live(&f->idx, static_cast<uint32_t>(slot));
  errno = 0;
  if (had && !read_record(f, slot, &old)) {
    if (!errno) errno = EIO; // the file ends before a record the index holds
    return -1;
  }
  unsigned char raw[sizeof(FILE_ZAP)];
  std::memcpy(raw, buff, sizeof raw);
  scramble(raw, REC_LEN);
  if (!pwrite_whole(f->fd, raw, sizeof raw, f->pos)) {
    int err = errno;
    // An append cut short is cut off again, so that the file ends with its last whole record.
    if (slot == f->nslots) {
      bool cut = ftruncate(f->fd, f->pos) == 0; // failing, the tail stays torn and is never read
      (void)cut;
    }
    resync_slot(f, slot, had ? &old : nullptr);
    errno = err;
    return -1;
  }
  idx_set(&f->idx, static_cast<uint32_t>(slot), had ? &old : nullptr,
          reinterpret_cast<const FILE_ZAP*>(buff));
  if (slot == f->nslots) f->nslots++;
  f->pos += REC_LEN;
  return static_cast<int>(REC_LEN);
}

namespace {

// n records at the end in one write: how many landed whole, the file cut back to them when the
// write was cut short.
long append_run(CAT_FILE* f, const FILE_ZAP* recs, long n) {
  if (f->nslots + n >= static_cast<long>(SLOT_BITS) - 1) return errno = EFBIG, 0;
  if (!idx_keys_ready(&f->idx)) return errno = ENOMEM, 0;
  std::vector<unsigned char> raw(static_cast<size_t>(n * REC_LEN));
  std::memcpy(raw.data(), recs, raw.size());
  for (long k = 0; k < n; k++) scramble(raw.data() + k * REC_LEN, REC_LEN);
  off_t at = static_cast<off_t>(f->nslots * REC_LEN);
  size_t done = 0;
  int err = 0;
  while (done < raw.size()) {
    ssize_t r =
        pwrite_once(f->fd, raw.data() + done, raw.size() - done, at + static_cast<off_t>(done));
    if (r <= 0) {
      err = r < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(r);
  }
  long whole = static_cast<long>(done / REC_LEN);
  if (done % REC_LEN != 0) {
    bool cut = ftruncate(f->fd, at + static_cast<off_t>(whole * REC_LEN)) == 0;
    (void)cut; // failing, the tail stays torn and is never read
  }
  for (long k = 0; k < whole; k++)
    idx_set(&f->idx, static_cast<uint32_t>(f->nslots + k), nullptr, &recs[k]);
  f->nslots += whole;
  f->pos = f->nslots * REC_LEN;
  if (whole < n) errno = err;
  return whole;
}

} // namespace

long insert_records(int fcn, const FILE_ZAP* recs, long n) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || !f->writable) {
    errno = f ? f->write_errno : EBADF;
    return 0;
  }
  long done = 0;
  for (; done < n && idx_lowest_free(&f->idx) >= 0; done++) {
    FILE_ZAP rec = recs[done], scratch;
    if (!insert(fcn, &scratch, &rec, REC_LEN)) return done;
  }
  return done < n ? done + append_run(f, recs + done, n - done) : done;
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
