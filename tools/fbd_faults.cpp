// The faults of a record and the key of a record. A sound record is passed with word tests
// only, since load asks this of every row; the message is made only for a fault.
#include "tools/fbd_faults.h"
#include "base/blank_strings.h"
#include "base/cp866.h"
#include "catalog/catalog_rules.h"
#include "tools/fbd_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <sys/mman.h>

namespace {

std::string shown(const char* f, int width) {
  size_t n = static_cast<size_t>(width);
  while (n > 0 && f[n - 1] == ' ') n--;
  std::string s = "\"";
  s += cp866_text_to_utf8(std::string(f, n)); // appended: GCC 12 warns falsely on a + chain
  s += '"';
  return s;
}

template <int W> const char* breaker(const char* p) {
  if (!any_control<W>(p)) return nullptr;
  if (first_byte<W>(p, '\0') < W) return "a NUL";
  if (first_byte<W>(p, '\t') < W) return "a TAB";
  if (first_byte<W>(p, '\n') < W) return "a newline";
  return "a control character";
}

} // namespace

// Load asks it of every row: the backslashes and dots of the field as bit masks, 16 bytes at a
// time (the last chunk runs one byte past the field, into the record's name, and is cut at the
// text's end), and a backslash followed by either is a fault.
bool path_sound(const char* path) {
  int n = blnlen(path, 79);
  if (n == 0) return true;
  if (path[0] != '\\' || path[n - 1] == '\\') return false;
  unsigned carry = 0; // the last byte of the chunk before was a backslash
  for (int i = 0; i < n; i += 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + i));
    unsigned in_text = n - i >= 16 ? 0xFFFF : (1u << (n - i)) - 1;
    auto slash = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('\\'))));
    auto dot = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('.'))));
    slash &= in_text;
    unsigned after = (slash | dot) & in_text; // bytes that may not follow a backslash
    if ((slash & (after >> 1)) || (carry & after)) return false;
    carry = slash >> 15;
  }
  return true;
}

bool record_sound_words(const FILE_ZAP& r) {
  return !any_control<90>(r.path) && !any_control<11>(r.box) && !any_control<60>(r.info) &&
         stamp_possible(r.date.w, r.time.w) && path_sound(r.path) && blank_ended<79>(r.path) &&
         r.name[0] != ' ' && blank_ended<8>(r.name) && blank_ended<3>(r.ext) &&
         first_byte<8>(r.name, '\\') == 8 && !(r.name[0] == '.' && r.name[1] == '.');
}

namespace {

// The first fault of one text field; name fields (path, name, extension) end at a blank.
template <int W> std::string text_fault(const char* what, const char* f, bool name) {
  if (const char* b = breaker<W>(f)) return std::string(what) + " holds " + b;
  if (!name || blank_ended<W>(f)) return "";
  std::string s = what;
  s += ' ';
  s += shown(f, W);
  s += f[0] == ' ' ? " begins with a blank" : " has a blank inside";
  return s;
}

std::string stamp_shown(const FILE_ZAP& r) {
  char t[32];
  std::snprintf(t, sizeof t, "%04u-%02u-%02u %02u:%02u:%02u", r.date.x.yer + 1980u,
                unsigned{r.date.x.mon}, unsigned{r.date.x.day}, unsigned{r.time.x.hou},
                unsigned{r.time.x.min}, r.time.x.sec * 2u);
  return t;
}

std::string text_upto_blank(const char* f, int width) {
  return std::string(f, static_cast<size_t>(blnlen(f, width)));
}

} // namespace

std::string record_fault(const FILE_ZAP& r) {
  if (record_sound(r)) return "";
  for (const std::string& f :
       {text_fault<79>("path", r.path, true), text_fault<8>("name", r.name, true),
        text_fault<3>("extension", r.ext, true), text_fault<6>("box", r.box, false),
        text_fault<5>("disk", r.disk, false), text_fault<60>("note", r.info, false)})
    if (!f.empty()) return f;
  if (!path_sound(r.path))
    return "path " + shown(r.path, 79) + " is not \\ and the parts' names between backslashes";
  if (r.name[0] == ' ') return "name is empty";
  if (first_byte<8>(r.name, '\\') < 8) return "name " + shown(r.name, 8) + " holds a backslash";
  if (blnlen(r.name, 8) == 2 && r.name[0] == '.' && r.name[1] == '.' && r.attr != ATTR_PART)
    return "name \"..\" on a record that is not a part";
  if (!stamp_possible(r.date.w, r.time.w)) return "date or time that can't be: " + stamp_shown(r);
  return "";
}

std::string key_text(const FILE_ZAP& r) {
  std::string k = text_upto_blank(r.path, 79);
  k += '\\';
  k += text_upto_blank(r.name, 8);
  if (r.ext[0] != ' ') k += '.', k += text_upto_blank(r.ext, 3);
  return cp866_text_to_utf8(k);
}

uint64_t sound_key_hash(const FILE_ZAP& r) {
  constexpr uint64_t mult = 0x9E3779B97F4A7C15ull;
  uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
  const char* key = r.path;          // path, name and extension lie one after the other: 90 bytes
  for (int i = 0; i < 96; i += 16) { // two lanes, so that the multiplies overlap
    uint64_t x, y;
    std::memcpy(&x, key + i, 8);
    std::memcpy(&y, key + i + 8, 8);
    if (i == 80) y &= 0xFFFF; // the 6 bytes past the extension are not the key's
    a = (a ^ x) * mult;
    b = (b ^ y) * mult;
    a ^= a >> 29;
    b ^= b >> 31;
  }
  uint64_t h = (a ^ (b * mult)) * mult;
  return h ^ (h >> 32);
}

uint64_t key_hash64(const FILE_ZAP& r) {
  if (blank_ended<79>(r.path) && blank_ended<8>(r.name) && blank_ended<3>(r.ext))
    return sound_key_hash(r);
  FILE_ZAP k = r; // each text up to its first blank, then blanks
  std::memset(k.path + blnlen(r.path, 79), ' ', static_cast<size_t>(79 - blnlen(r.path, 79)));
  std::memset(k.name + blnlen(r.name, 8), ' ', static_cast<size_t>(8 - blnlen(r.name, 8)));
  std::memset(k.ext + blnlen(r.ext, 3), ' ', static_cast<size_t>(3 - blnlen(r.ext, 3)));
  return sound_key_hash(k);
}

bool same_key(const FILE_ZAP& a, const FILE_ZAP& b) {
  return blncmp(a.path, b.path, 79) && blncmp(a.name, b.name, 8) && blncmp(a.ext, b.ext, 3);
}

namespace {

// Cells in huge pages where the system gives them, since every row looks at a cell anywhere in
// the table and small pages would cost a page walk each time.
uint64_t* new_cells(size_t n) {
  constexpr size_t HUGE_PAGE = 2u << 20;
  size_t bytes = (n * sizeof(uint64_t) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void* p = std::aligned_alloc(HUGE_PAGE, bytes);
  if (!p) std::abort();
  madvise(p, bytes, MADV_HUGEPAGE);
  std::memset(p, 0, n * sizeof(uint64_t));
  return static_cast<uint64_t*>(p);
}

void put_cells(KEY_TABLE* t, size_t n) {
  key_free(t);
  t->cells = new_cells(n);
  t->size = n;
}

} // namespace

void key_grow(KEY_TABLE* t) {
  uint64_t* old = t->cells;
  size_t old_size = t->size;
  t->cells = nullptr;
  put_cells(t, old_size ? old_size * 2 : 1024);
  for (size_t k = 0; k < old_size; k++) {
    uint64_t c = old[k];
    if (!c) continue;
    size_t i = static_cast<size_t>((c >> 32) * t->size >> 32);
    while (t->cells[i]) i = i + 1 == t->size ? 0 : i + 1;
    t->cells[i] = c;
  }
  std::free(old);
}

void key_free(KEY_TABLE* t) {
  std::free(t->cells);
  t->cells = nullptr;
  t->size = 0;
}
