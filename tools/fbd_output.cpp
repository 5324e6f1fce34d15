// Whole writes and the buffered output of dump and check.
#include "tools/fbd_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t OUT_BYTES = 1 << 20;

void out_flush(OUT_BUF* o) {
  // After a first failure nothing more is written, so err keeps its reason; n still drops to 0, so
  // callers go on finding room.
  if (o->n > 0 && o->err == 0 && !write_all(o->fd, o->buf, o->n)) o->err = errno;
  o->n = 0;
}
} // namespace

bool write_all(int fd, const void* p, size_t n) {
  auto* b = static_cast<const char*>(p);
  while (n > 0) {
    ssize_t got = write(fd, b, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    // A return of 0 sets no errno, and trying again could loop forever.
    if (got == 0) return errno = ENOSPC, false;
    b += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

void out_open(OUT_BUF* o, int fd) {
  *o = OUT_BUF{fd, static_cast<char*>(std::malloc(OUT_BYTES)), 0, OUT_BYTES, 0};
  if (!o->buf) std::abort();
}

char* out_room(OUT_BUF* o, size_t need) {
  // need must not exceed cap: a flush empties the buffer but never enlarges it.
  if (o->cap - o->n < need) out_flush(o);
  return o->buf + o->n;
}

void out_text(OUT_BUF* o, const char* s) {
  for (size_t n = std::strlen(s); n > 0;) {
    // Pieces of at most cap keep to that limit: a text of 2.5 MiB goes as 1, 1 and 0.5 MiB.
    size_t part = n < o->cap ? n : o->cap;
    std::memcpy(out_room(o, part), s, part);
    out_wrote(o, part);
    s += part;
    n -= part;
  }
}

bool out_close(OUT_BUF* o) {
  out_flush(o);
  std::free(o->buf);
  o->buf = nullptr;
  return o->err == 0;
}

bool put_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && write_all(fd, text.data(), text.size());
  // Saved at once, since close may change errno; a close error counts only when the writing went
  // well.
  int err = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) std::fprintf(stderr, "tavorn-fbd: %s: %s\n", path.c_str(), std::strerror(err));
  return ok;
}
