// The quick test of a whole record, as check asks it of every record of a catalog: bit masks of
// its blanks, control characters, backslashes and dots, made 32 bytes at a time, held against masks
// of where each field lies. The word-at-a-time test (fbd_bytes.h) serves processors without AVX2.
#include "catalog/catalog_rules.h"
#include "tools/fbd_faults.h"

#include <cstddef>
#include <cstring>
#include <immintrin.h>

namespace {

// A 192-bit mask, one bit per byte of the record (and 17 past it, always clear).
struct MASK {
  uint64_t w[3];
};

constexpr MASK bytes_in(std::initializer_list<std::pair<int, int>> ranges) {
  MASK m{{0, 0, 0}};
  for (auto [from, to] : ranges)
    for (int i = from; i < to; i++) m.w[i / 64] |= uint64_t{1} << (i % 64);
  return m;
}

constexpr int PATH = offsetof(FILE_ZAP, path), NAME = offsetof(FILE_ZAP, name),
              EXT = offsetof(FILE_ZAP, ext), BOX = offsetof(FILE_ZAP, box),
              INFO = offsetof(FILE_ZAP, info);
// The texts, in which no control character may be: path, name and extension; box and disk;
// note.
constexpr MASK TEXTS = bytes_in({{PATH, EXT + 3}, {BOX, BOX + 11}, {INFO, INFO + 60}});
// Each name field but its first byte: a blank before any of these bytes must be followed by one.
constexpr MASK NAME_TAILS =
    bytes_in({{PATH + 1, PATH + 79}, {NAME + 1, NAME + 8}, {EXT + 1, EXT + 3}});
constexpr MASK NAME_BYTES = bytes_in({{NAME, NAME + 8}});
// The path but its first byte: no backslash may come before a backslash, a dot or a blank here.
constexpr MASK PATH_TAIL = bytes_in({{PATH + 1, PATH + 79}});

// The masks of the bytes that matter, one bit a byte.
struct MASKS {
  MASK blanks, controls, slashes, dots;
};

__attribute__((target("avx2"))) inline uint64_t bits(__m256i eq, int at, int drop) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(eq))} >> drop << (at % 64);
}

// The masks of the 32 bytes at p, into bit `at` on, the first `drop` of them left out.
__attribute__((target("avx2"))) inline void chunk(const unsigned char* p, int at, int drop,
                                                  MASKS* m) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i control =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v),
                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)));
  m->blanks.w[at / 64] |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')), at, drop);
  m->controls.w[at / 64] |= bits(control, at, drop);
  m->slashes.w[at / 64] |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\')), at, drop);
  m->dots.w[at / 64] |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')), at, drop);
}

__attribute__((target("avx2"))) bool sound_avx2(const FILE_ZAP& r) {
  auto p = reinterpret_cast<const unsigned char*>(&r);
  MASKS m{};
  for (int at = 0; at < 160; at += 32) chunk(p + at, at, 0, &m);
  // The last 15 bytes, read as the end of the record's last 32 so as to read nothing past it.
  chunk(p + sizeof r - 32, 160, 32 - (sizeof r - 160), &m);
  uint64_t bad = 0, blank_carry = 0, slash_carry = 0;
  for (int k = 0; k < 3; k++) {
    uint64_t blanks = m.blanks.w[k], slashes = m.slashes.w[k];
    uint64_t after_blank = blanks << 1 | blank_carry, after_slash = slashes << 1 | slash_carry;
    bad |= m.controls.w[k] & TEXTS.w[k];
    bad |= slashes & NAME_BYTES.w[k];
    // A byte of a name field that follows a blank and is none.
    bad |= after_blank & ~blanks & NAME_TAILS.w[k];
    // An empty level, one that begins with a dot, or a backslash at the path's end.
    bad |= after_slash & (slashes | m.dots.w[k] | blanks) & PATH_TAIL.w[k];
    blank_carry = blanks >> 63;
    slash_carry = slashes >> 63;
  }
  return bad == 0 && r.name[0] != ' ' && !(r.name[0] == '.' && r.name[1] == '.') &&
         (r.path[0] == ' ' || r.path[0] == '\\') && r.path[78] != '\\' &&
         stamp_possible(r.date.w, r.time.w);
}

} // namespace

bool record_sound(const FILE_ZAP& r) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? sound_avx2(r) : record_sound_words(r);
}
