// Letter case in code page 866: Latin a-z, Cyrillic а-п and р-я (whose capitals lie 20h and 50h
// below them), and the pairs at F0h-F7h (Ёё Єє Її Ўў). One table serves the upper-casing of part
// names and the matching of text without regard to case.
#pragma once

#include <array>
#include <cstddef>

namespace letter_case_detail {
constexpr std::array<unsigned char, 256> make_fold() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; c++) {
    int u = c;
    if ((c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xAF)) u = c - 0x20;
    if (c >= 0xE0 && c <= 0xEF) u = c - 0x50;
    if (c >= 0xF0 && c <= 0xF7) u = c & ~1; // the capital of each pair is the even code
    t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(u);
  }
  return t;
}
} // namespace letter_case_detail

// Every letter to its capital, every other character to itself.
inline constexpr std::array<unsigned char, 256> cp866_fold = letter_case_detail::make_fold();

// The capital of a letter for a part name: as cp866_fold, but ё and the other letters at
// F0h-F7h stay as they are, as part names have always been kept.
constexpr unsigned char cp866_upper(unsigned char c) {
  return c >= 0xF0 ? c : cp866_fold[c];
}
