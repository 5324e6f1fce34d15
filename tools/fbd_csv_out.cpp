// Catalog records to CSV rows, a row at a time into the caller's buffer. Each text is trimmed
// before it is converted, 16 bytes at a time, and one of plain ASCII is copied as it stands;
// only texts with other characters, commas or quotes go byte by byte. Dates, times and kinds
// are written readably but so that any value a record can hold comes back unchanged (month 0,
// kind 07h and so on).
#include "base/cp866.h"
#include "tools/fbd_csv.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

const char* const CSV_HEADER = "path,name,ext,kind,date,time,size,box,disk,ndsk,note";

namespace {

struct GLYPH { // a code page 866 byte in UTF-8
  char utf8[4];
  unsigned char len;
};

const std::array<GLYPH, 256> glyphs = [] {
  std::array<GLYPH, 256> t{};
  for (int c = 0; c < 256; c++) {
    std::string u = cp866_to_utf8(static_cast<unsigned char>(c));
    std::memcpy(t[c].utf8, u.data(), u.size());
    t[c].len = static_cast<unsigned char>(u.size());
  }
  return t;
}();

// "00" to "99", for the two-digit parts of dates and times.
const std::array<char, 200> pairs = [] {
  std::array<char, 200> t{};
  for (int k = 0; k < 100; k++)
    t[2 * k] = static_cast<char>('0' + k / 10), t[2 * k + 1] = static_cast<char>('0' + k % 10);
  return t;
}();

__m128i chunk(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned mask_of(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// The length of the W-byte text at f without its trailing blanks; a NUL shows as a blank and
// counts as one. Chunks are read back from the field's end (the first may begin before it).
template <int W> int trimmed(const char* f) {
  for (int end = W; end > 0; end -= 16) {
    __m128i c = chunk(f + end - 16);
    unsigned kept = ~mask_of(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(c, _mm_setzero_si128()))) &
                    0xFFFF;
    if (end < 16) kept &= 0xFFFFu << (16 - end);
    if (kept) return end - 16 + 32 - __builtin_clz(kept);
  }
  return 0;
}

// Whether the n bytes at f are printable ASCII other than a comma or a quote, which CSV takes
// as they are.
bool plain(const char* f, int n) {
  for (int i = 0; i < n; i += 16) {
    __m128i c = chunk(f + i);
    __m128i odd = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(c, _mm_set1_epi8(0x20)),
                     _mm_cmpeq_epi8(c, _mm_set1_epi8(0x7F))),
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8(',')), _mm_cmpeq_epi8(c, _mm_set1_epi8('"'))));
    unsigned in_text = n - i >= 16 ? 0xFFFF : (1u << (n - i)) - 1;
    if (mask_of(odd) & in_text) return false;
  }
  return true;
}

// Quoted when it holds a comma or a quote or begins with a blank, as CSV needs.
char* converted(char* o, const unsigned char* b, int n) {
  bool quotes = b[0] == ' ' || b[0] == 0;
  for (int i = 0; i < n; i++) quotes |= b[i] == ',' || b[i] == '"';
  if (quotes) *o++ = '"';
  for (int i = 0; i < n; i++) {
    if (b[i] == '"') *o++ = '"';
    std::memcpy(o, glyphs[b[i]].utf8, 4);
    o += glyphs[b[i]].len;
  }
  if (quotes) *o++ = '"';
  return o;
}

// The field f of W bytes, in a copy of the record with room after it to read chunks whole.
template <int W> char* text_out(char* o, const char* f) {
  int n = trimmed<W>(f);
  if (n == 0) return o;
  if (f[0] == ' ' || f[0] == 0 || !plain(f, n))
    return converted(o, reinterpret_cast<const unsigned char*>(f), n);
  for (int i = 0; i < n; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), chunk(f + i));
  return o + n;
}

char* number_out(char* o, uint32_t v) {
  char t[10];
  int n = 0;
  do t[n++] = static_cast<char>('0' + v % 10), v /= 10;
  while (v);
  while (n) *o++ = t[--n];
  return o;
}

char* pair_out(char* o, unsigned v, char after) {
  std::memcpy(o, &pairs[2 * v], 2);
  o[2] = after;
  return o + 3;
}

char* kind_out(char* o, unsigned char attr) {
  switch (attr) {
  case ATTR_PART: return static_cast<char*>(std::memcpy(o, "part", 4)) + 4;
  case ATTR_FILE: return static_cast<char*>(std::memcpy(o, "file", 4)) + 4;
  case ATTR_HIDDEN: return static_cast<char*>(std::memcpy(o, "hidden", 6)) + 6;
  }
  const char* hex = "0123456789ABCDEF";
  o[0] = hex[attr >> 4];
  o[1] = hex[attr & 15];
  return o + 2;
}

} // namespace

size_t record_to_csv(const FILE_ZAP& rec, char* out) {
  struct {
    FILE_ZAP r;
    char room[16]; // a chunk read at the note's end runs on into it
  } copy;
  copy.r = rec;
  std::memset(copy.room, 0, sizeof copy.room);
  const FILE_ZAP& r = copy.r;
  char* o = text_out<79>(out, r.path);
  *o++ = ',';
  o = text_out<8>(o, r.name);
  *o++ = ',';
  o = text_out<3>(o, r.ext);
  *o++ = ',';
  o = kind_out(o, r.attr);
  *o++ = ',';
  unsigned year = r.date.x.yer + 1980u;
  std::memcpy(o, &pairs[2 * (year / 100)], 2);
  o = pair_out(o + 2, year % 100, '-');
  o = pair_out(o, r.date.x.mon, '-');
  o = pair_out(o, r.date.x.day, ',');
  o = pair_out(o, r.time.x.hou, ':');
  o = pair_out(o, r.time.x.min, ':');
  o = pair_out(o, r.time.x.sec * 2u, ',');
  if (r.size < 0) *o++ = '-';
  o = number_out(o,
                 r.size < 0 ? 0u - static_cast<uint32_t>(r.size) : static_cast<uint32_t>(r.size));
  *o++ = ',';
  o = text_out<6>(o, r.box);
  *o++ = ',';
  o = text_out<5>(o, r.disk);
  *o++ = ',';
  o = number_out(o, r.ndsk);
  *o++ = ',';
  o = text_out<60>(o, r.info);
  *o++ = '\n';
  return static_cast<size_t>(o - out);
}
