// CSV rows to catalog records, with no allocation for a sound row. ASCII texts are copied 16
// bytes at a time and looked over for what the catalog cannot hold on the way; other texts go
// character by character from UTF-8 to code page 866. Numbers are digits only, with a minus
// for the size: no blanks, no plus sign.
#include "base/cp866.h"
#include "catalog/catalog_rules.h"
#include "catalog/record.h"
#include "diskette/fat_layout.h"
#include "tools/fbd_bytes.h"
#include "tools/fbd_csv.h"
#include "tools/fbd_csv_fields.h"
#include "tools/fbd_faults.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

std::array<int16_t, 0x10000> cp866_memo;

namespace {

bool too_long(const char* what, int width, std::string* err) {
  *err = std::string(what) + " longer than " + std::to_string(width) + " characters";
  return false;
}

// One UTF-8 character at p (n bytes left): its length, or 0 when the bytes are not UTF-8. The
// two-byte forms, where Cyrillic lies, are decoded here.
long next_char(const unsigned char* p, size_t n, char32_t* u) {
  if (p[0] < 0x80) return *u = p[0], 1;
  if (p[0] >= 0xC2 && p[0] <= 0xDF && n >= 2 && (p[1] & 0xC0) == 0x80)
    return *u = static_cast<char32_t>((p[0] & 0x1F) << 6 | (p[1] & 0x3F)), 2;
  long len = utf8_decode(p, n, u);
  return len > 0 ? len : 0;
}

} // namespace

// The field blank-filled first, then character by character.
bool text_in_slow(const CSV_FIELD& s, char* f, int width, const char* what, std::string* err) {
  std::memset(f, ' ', static_cast<size_t>(width));
  auto* p = reinterpret_cast<const unsigned char*>(s.p);
  int n = 0;
  for (size_t i = 0; i < s.n;) {
    char32_t u = 0;
    long len = next_char(p + i, s.n - i, &u);
    if (len == 0) return *err = std::string(what) + ": not UTF-8", false;
    int c = cp866_of(u);
    if (c < 0) {
      char b[64];
      std::snprintf(b, sizeof b, ": U+%04lX has no code page 866 code", static_cast<long>(u));
      return *err = what + std::string(b), false;
    }
    if (n == width) return too_long(what, width, err);
    f[n++] = static_cast<char>(c);
    i += static_cast<size_t>(len);
  }
  return true;
}

namespace {

// What the copy of a text looks for on the way, so that a sound row needs no second look (see
// record_fault): a control character, and for names a
// blank with text after it, or a backslash.
enum { ANY_TEXT = 0, BLANK_ENDS = 1, NO_BACKSLASH = 2 };

template <int W, int RULES> bool looks_sound(const char* f) {
  return !any_control<W>(f) && (!(RULES & BLANK_ENDS) || blank_ended<W>(f)) &&
         (!(RULES & NO_BACKSLASH) || first_byte<W>(f, '\\') == W);
}

__m128i chunk(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void put_chunk(char* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

unsigned mask_of(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// A text that is not all ASCII, and the same look at what it became.
template <int W, int RULES>
bool text_in_other(const CSV_FIELD& s, char* f, const char* what, std::string* err, bool* sound) {
  bool ok = text_in_slow(s, f, W, what, err);
  *sound &= ok && looks_sound<W, RULES>(f);
  return ok;
}

// The 16 text bytes at s.p + i as they go into the field: blanks from the text's end on.
__m128i text_chunk(const CSV_FIELD& s, int i) {
  alignas(16) static const char ones_then_zeros[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                       -1, -1, -1, -1, -1, -1, -1, -1};
  int left = std::clamp(static_cast<int>(s.n) - i, 0, 16);
  __m128i in_text = chunk(ones_then_zeros + 16 - left);
  return _mm_or_si128(_mm_and_si128(in_text, chunk(s.p + i)),
                      _mm_andnot_si128(in_text, _mm_set1_epi8(' ')));
}

// The blanks of a chunk's text (b) and its other bytes (nb) keep every blank after every other
// byte, given whether a blank came in an earlier chunk.
bool still_blank_ended(unsigned b, unsigned nb, bool* blank_seen) {
  bool ok = *blank_seen ? nb == 0 : b == 0 || (nb & ~((b & -b) - 1)) == 0;
  *blank_seen |= b != 0;
  return ok;
}

// Into the W-byte field, blank-padded. ASCII is its own code page 866, so a field of ASCII is
// blanked whole and its text copied over it 16 bytes at a time: chunks at 0, 16, ..., the last
// one ending at the field's end. A field under 16 bytes takes 8-byte stores that run on into
// the fields after it, which are filled later. 16 bytes are read at every chunk (the reader
// keeps CSV_FIELD_ROOM after every field). *sound becomes false when the text may hold what
// the catalog cannot.
template <int W, int RULES>
bool text_in(const CSV_FIELD& s, char* f, const char* what, std::string* err, bool* sound) {
  const __m128i blanks = _mm_set1_epi8(' ');
  if (s.n > W) return text_in_other<W, RULES>(s, f, what, err, sound);
  if constexpr (W < 16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(f), blanks);
  } else {
    for (int i = 0; i + 16 <= W; i += 16) put_chunk(f + i, blanks);
    put_chunk(f + W - 16, blanks);
  }
  unsigned odd = 0; // bytes above 7Eh, below 20h, or against the rules
  bool blank_seen = false;
  for (int i = 0; i < static_cast<int>(s.n); i += 16) {
    __m128i t = text_chunk(s, i);
    odd |= mask_of(_mm_or_si128(_mm_or_si128(t, _mm_cmplt_epi8(t, _mm_set1_epi8(0x20))),
                                _mm_cmpeq_epi8(t, _mm_set1_epi8(0x7F))));
    unsigned in_text = (1u << std::min(static_cast<int>(s.n) - i, 16)) - 1;
    if (RULES & BLANK_ENDS) {
      unsigned b = mask_of(_mm_cmpeq_epi8(t, blanks)) & in_text;
      odd |= !still_blank_ended(b, ~b & in_text, &blank_seen);
    }
    if (RULES & NO_BACKSLASH) odd |= mask_of(_mm_cmpeq_epi8(t, _mm_set1_epi8('\\')));
    if constexpr (W < 16)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(f), t);
    else if (i + 16 <= W)
      put_chunk(f + i, t);
    else
      put_chunk(f + W - 16, text_chunk(s, W - 16));
    if (odd && _mm_movemask_epi8(t)) // not ASCII after all
      return text_in_other<W, RULES>(s, f, what, err, sound);
  }
  *sound &= odd == 0;
  return true;
}

// Three numbers joined by sep, within their ranges, as in 1994-05-03 or 14:37:52.
bool triple_in(const CSV_FIELD& s, char sep, const long lo[3], const long hi[3], long v[3]) {
  const char* end = s.p + s.n;
  auto* x = static_cast<const char*>(std::memchr(s.p, sep, s.n));
  if (!x) return false;
  auto* y = static_cast<const char*>(std::memchr(x + 1, sep, static_cast<size_t>(end - x - 1)));
  if (!y) return false;
  return number_in(s.p, static_cast<size_t>(x - s.p), lo[0], hi[0], &v[0]) &&
         number_in(x + 1, static_cast<size_t>(y - x - 1), lo[1], hi[1], &v[1]) &&
         number_in(y + 1, static_cast<size_t>(end - y - 1), lo[2], hi[2], &v[2]);
}

std::string shown(const CSV_FIELD& s) {
  return std::string(s.p, s.n);
}

bool stamp_in(const CSV_FIELD& date, const CSV_FIELD& time, FILE_ZAP* rec, std::string* err) {
  static const long dlo[3] = {0, 0, 0}, dhi[3] = {9999, 15, 31};
  static const long tlo[3] = {0, 0, 0}, thi[3] = {31, 63, 62};
  long d[3], t[3];
  if (!(dump_date(date, d) ? in_ranges(d, dlo, dhi) : triple_in(date, '-', dlo, dhi, d)))
    return *err = "date not YYYY-MM-DD: " + shown(date), false;
  if (d[0] < 1980 || d[0] > 2107) // what a DOS date word holds
    return *err = "date " + shown(date) + " is outside the years 1980 to 2107", false;
  if (!(dump_time(time, t) ? in_ranges(t, tlo, thi) : triple_in(time, ':', tlo, thi, t)) ||
      t[2] % 2)
    return *err = "time not HH:MM:SS with even seconds: " + shown(time), false;
  bool no_date = d[0] == 1980 && d[1] == 0 && d[2] == 0; // what dump writes for a date word of 0
  if (!no_date &&
      !date_possible(static_cast<int>(d[0]), static_cast<int>(d[1]), static_cast<int>(d[2])))
    return *err = "date " + shown(date) + " is no day of the calendar", false;
  if (!time_possible(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2])))
    return *err = "time " + shown(time) + " is no time of day", false;
  rec->date.w =
      dos_pack_date(static_cast<int>(d[0]), static_cast<int>(d[1]), static_cast<int>(d[2]));
  rec->time.w =
      dos_pack_time(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2]));
  return true;
}

} // namespace

// Every byte of rec is set: the texts in full, blanks where clear_buff leaves them.
bool csv_to_record(const CSV_FIELD* f, FILE_ZAP* rec, std::string* err, bool* sound) {
  rec->deleted = ' ';
  rec->drive = 'S';
  rec->color = ' ';
  long size = 0, ndsk = 0;
  *sound = true;
  if (!text_in<79, BLANK_ENDS>(f[0], rec->path, "path", err, sound) ||
      !text_in<8, BLANK_ENDS | NO_BACKSLASH>(f[1], rec->name, "name", err, sound) ||
      !text_in<3, BLANK_ENDS>(f[2], rec->ext, "extension", err, sound) ||
      !stamp_in(f[4], f[5], rec, err) || !text_in<6, ANY_TEXT>(f[7], rec->box, "box", err, sound) ||
      !text_in<5, ANY_TEXT>(f[8], rec->disk, "disk", err, sound) ||
      !text_in<60, ANY_TEXT>(f[10], rec->info, "note", err, sound))
    return false;
  *sound &= rec->name[0] != ' ' && rec->name[0] != '.' && path_sound(rec->path); // asked again
  if (!kind_in(f[3], &rec->attr))
    return *err = "kind not part, file, hidden or hex: " + shown(f[3]), false;
  if (!number_in(f[6].p, f[6].n, INT32_MIN, INT32_MAX, &size))
    return *err = "size not a number: " + shown(f[6]), false;
  if (!number_in(f[9].p, f[9].n, 0, 65535, &ndsk))
    return *err = "ndsk not 0 to 65535: " + shown(f[9]), false;
  rec->size = static_cast<int32_t>(size);
  rec->ndsk = static_cast<uint16_t>(ndsk);
  return true;
}

bool csv_is_header(const CSV_FIELD* f, int n) {
  if (n != CSV_FIELDS) return false;
  std::string h = CSV_HEADER;
  size_t a = 0;
  for (int k = 0; k < n; k++) {
    size_t b = std::min(h.find(',', a), h.size());
    if (h.compare(a, b - a, f[k].p, f[k].n) != 0) return false;
    a = b + 1;
  }
  return true;
}
