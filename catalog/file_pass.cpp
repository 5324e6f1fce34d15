// One pass over every whole record of an open catalog, as stored, for the open's index. The file
// is mapped a window at a time and read through the page cache where it lies, which spares
// copying it; where it cannot be mapped it is read in blocks. A mapped page that the file no
// longer holds (cut short behind the lock) or that cannot be read raises SIGBUS, which ends the
// pass as a failed read would.
#include "base/work_counts.h"
#include "catalog/catalog_handle.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// 2.8 MB: the mapped pages of one window are all that the pass adds to the program's memory.
constexpr long WINDOW = 16384;
constexpr long BLOCK = 1024; // records read in one go where the file cannot be mapped

// The one pass under way, kept where a fault's jump back cannot clobber it.
struct PASS {
  CAT_FILE* f;
  RECORD_SINK take;
  void* ctx;
  long next; // the first slot not handed over yet
} pass;
sigjmp_buf bus_escape;
void* window; // mapped now, and given back even when a fault ends the pass
size_t window_bytes;

void on_bus(int) {
  siglongjmp(bus_escape, 1);
}

bool map_window(CAT_FILE* f, long slot, long n) {
  window_bytes = static_cast<size_t>(n * REC_LEN);
  void* at = mmap(nullptr, window_bytes, PROT_READ, MAP_SHARED, f->fd, slot * REC_LEN);
  if (at == MAP_FAILED) return false;
  madvise(at, window_bytes, MADV_SEQUENTIAL);
  window = at;
  return true;
}

void unmap_window() {
  if (window) munmap(window, window_bytes);
  window = nullptr;
}

bool windows_map_whole_pages() {
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 && WINDOW * REC_LEN % page == 0;
}

// The windows of the pass from pass.next on, mapped: 1 when all were handed over, 0 when a fault
// ended the pass, -1 when a window could not be mapped (the rest is to be read).
int map_windows() {
  if (sigsetjmp(bus_escape, 1) != 0) {
    unmap_window();
    errno = EIO;
    return 0;
  }
  for (; pass.next < pass.f->nslots; pass.next += WINDOW) {
    long n = std::min(WINDOW, pass.f->nslots - pass.next);
    if (!map_window(pass.f, pass.next, n)) return -1;
    pass.take(pass.ctx, static_cast<const unsigned char*>(window), n);
    COUNT_WORK(mapped_bytes, window_bytes);
    unmap_window();
  }
  return 1;
}

// The windows of the pass from pass.next on, read in blocks; a file that shrank meanwhile is as
// bad as a read error.
bool read_windows() {
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[BLOCK * REC_LEN]);
  if (!block) return false;
  while (pass.next < pass.f->nslots) {
    long got =
        read_slots(pass.f, pass.next, std::min(BLOCK, pass.f->nslots - pass.next), block.get());
    if (got <= 0) return false;
    pass.take(pass.ctx, block.get(), got);
    pass.next += got;
  }
  return true;
}

} // namespace

int pass_records(CAT_FILE* f, RECORD_SINK take, void* ctx, bool mapped) {
  pass = PASS{f, take, ctx, 0};
  posix_fadvise(f->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  struct sigaction guard = {}, was = {};
  guard.sa_handler = on_bus;
  sigemptyset(&guard.sa_mask);
  if (mapped && windows_map_whole_pages() && sigaction(SIGBUS, &guard, &was) == 0) {
    int got = map_windows();
    sigaction(SIGBUS, &was, nullptr);
    if (got >= 0) return got;
  }
  errno = 0;
  if (read_windows()) return 1;
  if (!errno) errno = EIO;
  return 0;
}
