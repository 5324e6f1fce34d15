// The parts of a CSV row that both ways of reading one share: numbers, stamps in the form dump
// writes them, kinds, and the code page 866 byte of a Unicode character. Inline, since each is
// asked for on every row of a load.
#pragma once

#include "base/cp866.h"
#include "catalog/record.h"
#include "tools/fbd_csv.h"

#include <array>
#include <cstdint>
#include <cstring>

// The code page 866 byte of each Unicode character below U+10000 met so far, plus 2; 0 for one
// not yet looked up (every glyph of the code page lies below U+10000).
extern std::array<int16_t, 0x10000> cp866_memo;

inline int cp866_of(char32_t u) {
  if (u >= cp866_memo.size()) return -1;
  if (cp866_memo[u] == 0) cp866_memo[u] = static_cast<int16_t>(unicode_to_cp866(u) + 2);
  return cp866_memo[u] - 2;
}

// Up to 8 digits at p, a word at a time: XOR with '0' leaves 0 to 9 in a digit's byte and more
// in any other; shifted up so that the last digit is the top byte, the bytes below are zeros
// (digits 0), and pairs, fours and eights are joined by multiplying. False when not all are
// digits. Reads 8 bytes (the reader keeps room after a field).
inline bool eight_digits(const char* p, size_t n, long* out) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  uint64_t d = (w ^ 0x3030303030303030ull) << (8 * (8 - n));
  if (((d + 0x7676767676767676ull) | d) & 0x8080808080808080ull) return false;
  d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
  *out = static_cast<long>((d * 10000 + (d >> 32)) & 0xFFFFFFFFull);
  return true;
}

// Digits only, with a minus where lo allows one.
inline bool number_in(const char* p, size_t n, long lo, long hi, long* out) {
  bool minus = n > 0 && p[0] == '-' && lo < 0;
  size_t i = minus ? 1 : 0;
  if (i == n || n - i > 10) return false;
  long v = 0;
  if (n - i <= 8) {
    if (!eight_digits(p + i, n - i, &v)) return false;
  } else {
    for (; i < n; i++) {
      unsigned d = static_cast<unsigned char>(p[i] - '0');
      if (d > 9) return false;
      v = v * 10 + d;
    }
  }
  if (minus) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Where a form such as "00:00:00" wants a digit ('0') and what it wants elsewhere, as bytes of
// a little-endian word.
struct FORM {
  uint64_t digits, text, text_places;
};

constexpr FORM form_of(const char (&f)[9]) {
  FORM r{0, 0, 0};
  for (int k = 0; k < 8; k++) {
    uint64_t place = 0xFFull << 8 * k;
    if (f[k] == '0')
      r.digits |= place;
    else
      r.text |= static_cast<uint64_t>(static_cast<unsigned char>(f[k])) << 8 * k,
          r.text_places |= place;
  }
  return r;
}

// The 8 bytes at p in the form, a word at a time: their digits, each in its byte (0 elsewhere).
// XOR with '0' leaves 0 to 9 for a digit and more for anything else; a byte above 9 gets its
// high bit from adding 76h (or has it already).
inline bool in_form(const char* p, const FORM& form, uint64_t* digits) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  uint64_t d = (w ^ 0x3030303030303030ull) & form.digits;
  *digits = d;
  return (((d + 0x7676767676767676ull) | d) & 0x8080808080808080ull) == 0 &&
         ((w ^ form.text) & form.text_places) == 0;
}

// Each byte k of the digits joined with the byte after it: byte k becomes the two-digit number
// that begins there.
inline uint64_t digit_pairs(uint64_t digits) {
  return digits * 10 + (digits >> 8);
}

inline int byte_at(uint64_t w, int k) {
  return static_cast<int>(w >> 8 * k & 0xFF);
}

// YYYY-MM-DD and HH:MM:SS with two digits a part, as dump writes them, read without a search;
// false for any other form, which triple_in then reads. The reader keeps room after a field.
inline bool dump_date(const CSV_FIELD& s, long v[3]) {
  static constexpr FORM year_month = form_of("0000-00-"), day = form_of("00-00-00");
  uint64_t a, b;
  if (s.n != 10 || !in_form(s.p, year_month, &a) || !in_form(s.p + 2, day, &b)) return false;
  a = digit_pairs(a), b = digit_pairs(b);
  v[0] = byte_at(a, 0) * 100 + byte_at(a, 2);
  v[1] = byte_at(a, 5);
  v[2] = byte_at(b, 6);
  return true;
}

inline bool dump_time(const CSV_FIELD& s, long v[3]) {
  static constexpr FORM hms = form_of("00:00:00");
  uint64_t t;
  if (s.n != 8 || !in_form(s.p, hms, &t)) return false;
  t = digit_pairs(t);
  v[0] = byte_at(t, 0);
  v[1] = byte_at(t, 3);
  v[2] = byte_at(t, 6);
  return true;
}

inline bool in_ranges(const long v[3], const long lo[3], const long hi[3]) {
  return v[0] >= lo[0] && v[0] <= hi[0] && v[1] >= lo[1] && v[1] <= hi[1] && v[2] >= lo[2] &&
         v[2] <= hi[2];
}

template <size_t N> inline bool is(const CSV_FIELD& s, const char (&word)[N]) {
  return s.n == N - 1 && std::memcmp(s.p, word, N - 1) == 0;
}

inline int hex_digit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

inline bool kind_in(const CSV_FIELD& s, unsigned char* attr) {
  if (is(s, "file")) return *attr = ATTR_FILE, true;
  if (is(s, "part")) return *attr = ATTR_PART, true;
  if (is(s, "hidden")) return *attr = ATTR_HIDDEN, true;
  if (s.n != 2 || hex_digit(s.p[0]) < 0 || hex_digit(s.p[1]) < 0) return false;
  *attr = static_cast<unsigned char>(hex_digit(s.p[0]) << 4 | hex_digit(s.p[1]));
  return true;
}
