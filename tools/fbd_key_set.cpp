// The key set's memory: mapped fresh, so that it comes zeroed and only the pages that cells are
// written to are ever taken, which keeps a small load small. A large set lies in huge pages
// where the system gives them, since every key looks at a cell anywhere in it and small pages
// would cost a page walk (and a fault the first time) for nearly every one.
#include "tools/fbd_key_set.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr size_t HUGE_PAGE = 2u << 20;
}

void key_set_open(KEY_SET* s, size_t n) {
  size_t size = n * 5 / 4 + 1024;
  size_t bytes = size * sizeof(uint32_t);
  bool huge = bytes >= HUGE_PAGE;
  if (huge) bytes = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  size_t mapped = huge ? bytes + HUGE_PAGE : bytes; // room to begin on a huge page
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) std::abort();
  auto* at = static_cast<char*>(p);
  if (huge) {
    char* aligned = at + (HUGE_PAGE - reinterpret_cast<uintptr_t>(at) % HUGE_PAGE) % HUGE_PAGE;
    if (aligned > at) munmap(at, static_cast<size_t>(aligned - at));
    char* end = aligned + bytes;
    if (end < at + mapped) munmap(end, static_cast<size_t>(at + mapped - end));
    at = aligned;
    madvise(at, bytes, MADV_HUGEPAGE);
  }
  *s = KEY_SET{reinterpret_cast<uint32_t*>(at), size, 0, bytes};
}

void key_set_close(KEY_SET* s) {
  if (s->cells) munmap(s->cells, s->bytes);
  *s = KEY_SET{};
}
