// Output of the tool: whole writes that say why they failed, and a buffered output whose
// first failure is kept, so that a message can name the file and the reason at the end.
#pragma once

#include <cstddef>
#include <string>

// Writes all n bytes; false with errno set. A write that takes nothing counts as a full disk,
// and a short one is followed by another, which gives the reason (ENOSPC, EFBIG).
bool write_all(int fd, const void* p, size_t n);
// Makes (or truncates) the file at path with the text in it, mode 0644 less the umask; false
// after saying on standard error which file failed and why.
bool put_file(const std::string& path, const std::string& text);

struct OUT_BUF {
  int fd;
  char* buf;
  size_t n, cap;
  int err; // errno of the first failed write, 0 while none failed
};
void out_open(OUT_BUF* o, int fd);
// Room for need bytes at the end of what is buffered; write them, then out_wrote(need or less).
char* out_room(OUT_BUF* o, size_t need);
inline void out_wrote(OUT_BUF* o, size_t n) {
  o->n += n;
}
void out_text(OUT_BUF* o, const char* s);
// Flushes and frees; false when a write failed (the reason in o->err).
bool out_close(OUT_BUF* o);
