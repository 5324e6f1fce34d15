// Word-at-a-time tests on the bytes of fixed-width fields, for the checks that load runs on
// every row: where the first blank is, whether only blanks follow, whether a control character
// occurs. The width is a constant, so that every load is of a size known when compiling.
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint64_t BYTE_ONES = 0x0101010101010101ull, BYTE_HIGHS = 0x8080808080808080ull;

// The high bit of each byte of w below n; exact for the lowest such byte, as a search needs.
inline uint64_t bytes_below(uint64_t w, unsigned char n) {
  return (w - n * BYTE_ONES) & ~w & BYTE_HIGHS;
}

// The n bytes at p (n from 1 to 8) as a word, the bytes past them `fill`.
template <int N> uint64_t load_word(const char* p, uint64_t fill) {
  uint64_t w = 0;
  std::memcpy(&w, p, N);
  return N == 8 ? w : w | (fill << (8 * (N % 8)));
}

// Calls f on each word of the W bytes at p (the last one filled with `fill`) until it says stop.
template <int W, class F> bool any_word(const char* p, uint64_t fill, F f) {
  int i = 0;
  for (; i + 8 <= W; i += 8)
    if (f(load_word<8>(p + i, 0), i)) return true;
  if constexpr (W % 8 != 0)
    if (f(load_word<W % 8>(p + i, fill), i)) return true;
  return false;
}

// Where the first byte c is among the W bytes at p; W when there is none.
template <int W> int first_byte(const char* p, unsigned char c) {
  int at = W;
  any_word<W>(p, ~(c * BYTE_ONES), [&](uint64_t w, int i) {
    uint64_t z = bytes_below(w ^ c * BYTE_ONES, 1);
    if (z) at = i + __builtin_ctzll(z) / 8;
    return z != 0;
  });
  return at;
}

// Whether a control character (00h to 1Fh, 7Fh) is among the W bytes at p.
template <int W> bool any_control(const char* p) {
  return any_word<W>(p, ~0ull, [](uint64_t w, int) {
    return (bytes_below(w, 0x20) | bytes_below(w ^ 0x7F * BYTE_ONES, 1)) != 0;
  });
}

// Whether the W bytes at p are blank from byte `from` on.
template <int W> bool blanks_from(const char* p, int from) {
  return !any_word<W>(p, 0x2020202020202020ull, [&](uint64_t w, int i) {
    uint64_t differ = w ^ 0x2020202020202020ull;
    if (from > i) differ &= from - i >= 8 ? 0 : ~0ull << (8 * (from - i));
    return differ != 0;
  });
}

// A name field whose text, if any, is followed by blanks only.
template <int W> bool blank_ended(const char* f) {
  return blanks_from<W>(f, first_byte<W>(f, ' '));
}
