// The quick row: the row's first 128 bytes become five masks of 128 bits, 32 bytes at a time
// where the processor has AVX2 (16 otherwise): line ends, commas, quotes, bytes beyond ASCII
// and control codes. The fields are found from the masks, each text is copied into the blank
// record 16 bytes at a time (or converted a character at a time when it is not all ASCII), and
// the names' rules are read from the finished record.
#include "tools/fbd_row_quick.h"
#include "catalog/catalog_rules.h"
#include "diskette/fat_layout.h"
#include "tools/fbd_csv_fields.h"
#include "tools/fbd_faults.h"

#include <algorithm>
#include <immintrin.h>

namespace {

__extension__ typedef unsigned __int128 BITS; // bit k for byte k of the row

struct MASKS {
  BITS nl, comma, quote, high, control; // control: a byte below 20h, or 7Fh
};

BITS low_bits(int n) { // n from 0 to 127
  return (static_cast<BITS>(1) << n) - 1;
}

int lowest(BITS b) { // b not 0
  auto lo = static_cast<uint64_t>(b);
  return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(b >> 64));
}

// The masks from the bits of each part, the part of a high byte taken out of the control codes
// (the signed comparison counts it below 20h).
MASKS joined(const uint64_t m[5][2]) {
  auto join = [&](int k) { return static_cast<BITS>(m[k][1]) << 64 | m[k][0]; };
  MASKS r{join(0), join(1), join(2), join(3), join(4)};
  r.control &= ~r.high;
  return r;
}

MASKS masks_sse2(const char* p) {
  uint64_t m[5][2] = {};
  for (int i = 0; i < 128; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto put = [&](int k, __m128i c) {
      m[k][i / 64] |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c)))
                      << (i % 64);
    };
    put(0, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    put(1, _mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
    put(2, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    put(3, v);
    put(4, _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))));
  }
  return joined(m);
}

#define AVX2 __attribute__((target("avx2")))

AVX2 uint64_t bits32(__m256i c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(c));
}

AVX2 MASKS masks_avx2(const char* p) {
  uint64_t m[5][2] = {};
  for (int i = 0; i < 128; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    int h = i / 64, at = i % 64;
    m[0][h] |= bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))) << at;
    m[1][h] |= bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(','))) << at;
    m[2][h] |= bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'))) << at;
    m[3][h] |= bits32(v) << at;
    m[4][h] |= bits32(_mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v),
                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F))))
               << at;
  }
  return joined(m);
}

struct FIELDS {
  int at[CSV_FIELDS], n[CSV_FIELDS]; // where each field's text begins in the row, its length
};

// A row without quotes: its ten commas before the line end at `end`.
bool plain_fields(BITS commas, int end, FIELDS* f) {
  int k = 0, start = 0;
  auto take = [&](uint64_t bits, int base) {
    for (; bits && k < CSV_FIELDS - 1; bits &= bits - 1, k++) {
      int c = base + __builtin_ctzll(bits);
      f->at[k] = start, f->n[k] = c - start;
      start = c + 1;
    }
    return bits; // commas beyond the eleventh field
  };
  uint64_t more = take(static_cast<uint64_t>(commas), 0);
  more |= take(static_cast<uint64_t>(commas >> 64), 64);
  if (k != CSV_FIELDS - 1 || more) return false;
  f->at[k] = start, f->n[k] = end - start;
  return true;
}

// A row with quotes: a quoted field begins with its quote, and its closing quote (the next
// quote) is followed by the comma or the line end; an unquoted field holds no quote. The walk
// goes over the places of the commas and quotes before the line end at `end`.
bool quoted_fields(const char* p, BITS separators, int end, FIELDS* f) {
  constexpr int MOST = 48;
  int sep[MOST + 1], ns = 0;
  for (int h = 0; h < 2; h++)
    for (auto bits = static_cast<uint64_t>(separators >> 64 * h); bits; bits &= bits - 1) {
      if (ns == MOST) return false;
      sep[ns++] = 64 * h + __builtin_ctzll(bits);
    }
  sep[ns] = end; // the line end closes the last field
  int pos = 0, i = 0;
  for (int k = 0; k < CSV_FIELDS; k++) {
    bool last = k == CSV_FIELDS - 1;
    int start = pos, stop;
    if (p[pos] == '"') {
      for (i++; i < ns && p[sep[i]] != '"'; i++) {
      }
      if (i == ns) return false; // not closed before the line end
      start = pos + 1, stop = sep[i++];
      pos = stop + 1; // the comma, or the line end (with its CR)
      if (last ? !(pos == end || (pos + 1 == end && p[pos] == '\r')) : sep[i] != pos) return false;
    } else {
      stop = pos = sep[i];
    }
    if (last ? i != ns : p[sep[i]] != ',') return false; // also a quote inside a field
    f->at[k] = start, f->n[k] = stop - start;
    pos++, i++;
  }
  return true;
}

// Byte k of the 16 at in_text_bytes[96 - left + k] is FFh when k < left, for any left from
// -96 to 96: the bytes of a chunk that are still text, with no clamping of left.
const std::array<char, 208> in_text_bytes = [] {
  std::array<char, 208> t{};
  for (int k = 0; k < 96; k++) t[k] = -1;
  return t;
}();

// The 16 bytes of the n-byte text s from byte i on, blanks after its end.
__m128i text_chunk(const char* s, int n, int i) {
  __m128i in_text =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_text_bytes.data() + 96 - (n - i)));
  __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
  return _mm_or_si128(_mm_and_si128(in_text, text), _mm_andnot_si128(in_text, _mm_set1_epi8(' ')));
}

// An ASCII text of at most W bytes into the field of the blank record: only chunks that hold
// text. A field under 16 bytes takes one 8-byte store that runs on into the fields after it,
// with blanks; a longer one ends its last chunk at its end.
template <int W> void copy_ascii(const char* s, int n, char* f) {
  if constexpr (W < 16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(f), text_chunk(s, n, 0));
  } else {
    for (int i = 0; i < n; i += 16) {
      int at = std::min(i, W - 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(f + at), text_chunk(s, n, at));
    }
  }
}

// A text with characters beyond ASCII into the blank field, character by character: ASCII and
// two-byte UTF-8 (Cyrillic among them); a longer character, or one without a code, is left to
// the full way, as is a text too long for the field.
template <int W> bool convert(const char* text, int n, char* f) {
  auto* s = reinterpret_cast<const unsigned char*>(text);
  int k = 0;
  for (int i = 0; i < n; k++) {
    int c = s[i++];
    if (c >= 0x80) {
      if (c < 0xC2 || c > 0xDF || i == n || (s[i] & 0xC0) != 0x80) return false;
      c = cp866_of(static_cast<char32_t>((c & 0x1F) << 6 | (s[i++] & 0x3F)));
      if (c < 0x20 || c == 0x7F) return false;
    }
    if (k == W) return false;
    f[k] = static_cast<char>(c);
  }
  return true;
}

// Field k's text into its field: converted when it holds a byte beyond ASCII, which only a field
// that ends after the row's first such byte can.
template <int W>
bool text_in(const char* p, const MASKS& m, int first_high, const FIELDS& f, int k, char* out) {
  int at = f.at[k], n = f.n[k];
  if (at + n > first_high && m.high >> at & low_bits(n)) return convert<W>(p + at, n, out);
  if (n > W) return false;
  copy_ascii<W>(p + at, n, out);
  return true;
}

__m128i chunk(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned blank_bits(const char* p) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk(p), _mm_set1_epi8(' '))));
}

// The blanks of a name field (bit k for byte k, width bits) come after all its other bytes.
bool blanks_trail(uint64_t blanks, int width) {
  uint64_t all = width == 64 ? ~0ull : (1ull << width) - 1;
  return blanks == 0 || blanks == (all & ~((blanks & -blanks) - 1));
}

// The rules of the names as record_fault has them, on the finished record: blanks only at the
// end of the path, the name and the extension; a name that is not empty, begins with no dot
// (a back-link ".." takes the full way) and holds no backslash.
bool names_sound(const FILE_ZAP& r) {
  uint64_t path_lo = blank_bits(r.path) | blank_bits(r.path + 16) << 16 |
                     static_cast<uint64_t>(blank_bits(r.path + 32)) << 32 |
                     static_cast<uint64_t>(blank_bits(r.path + 48)) << 48;
  uint64_t path_hi = blank_bits(r.path + 63) >> 1; // bytes 64 to 78
  bool path_ok =
      path_lo ? blanks_trail(path_lo, 64) && path_hi == 0x7FFF : blanks_trail(path_hi, 15);
  unsigned names = blank_bits(r.name); // the name, then the extension
  unsigned backslash =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk(r.name), _mm_set1_epi8('\\'))));
  return path_ok && blanks_trail(names & 0xFF, 8) && blanks_trail(names >> 8 & 7, 3) &&
         !(names & 1) && r.name[0] != '.' && !(backslash & 0xFF) && path_sound(r.path);
}

bool stamp_of(const char* p, const FIELDS& f, FILE_ZAP* rec) {
  static const long dlo[3] = {1980, 0, 0}, dhi[3] = {2107, 15, 31};
  static const long tlo[3] = {0, 0, 0}, thi[3] = {31, 63, 62};
  long d[3], t[3];
  CSV_FIELD date{p + f.at[4], static_cast<size_t>(f.n[4])};
  CSV_FIELD time{p + f.at[5], static_cast<size_t>(f.n[5])};
  if (!dump_date(date, d) || !in_ranges(d, dlo, dhi) || !dump_time(time, t) ||
      !in_ranges(t, tlo, thi) || t[2] % 2 ||
      !date_possible(static_cast<int>(d[0]), static_cast<int>(d[1]), static_cast<int>(d[2])) ||
      !time_possible(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2])))
    return false; // the full way says why, or takes the date word 0
  rec->date.w =
      dos_pack_date(static_cast<int>(d[0]), static_cast<int>(d[1]), static_cast<int>(d[2]));
  rec->time.w =
      dos_pack_time(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2]));
  return true;
}

// In the order of the fields in the record, since the copies of short texts run on into the
// fields after them.
bool record_of(const char* p, const MASKS& m, int first_high, const FIELDS& f, FILE_ZAP* rec) {
  auto* bytes = reinterpret_cast<char*>(rec);
  for (int i = 0; i < 160; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_set1_epi8(' '));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 159), _mm_set1_epi8(' '));
  rec->drive = 'S';
  auto field = [&](int k) { return CSV_FIELD{p + f.at[k], static_cast<size_t>(f.n[k])}; };
  long size = 0, ndsk = 0;
  if (!text_in<79>(p, m, first_high, f, 0, rec->path) ||
      !text_in<8>(p, m, first_high, f, 1, rec->name) ||
      !text_in<3>(p, m, first_high, f, 2, rec->ext) || !kind_in(field(3), &rec->attr) ||
      !stamp_of(p, f, rec) || !number_in(field(6).p, field(6).n, INT32_MIN, INT32_MAX, &size))
    return false;
  rec->size = static_cast<int32_t>(size);
  if (!text_in<6>(p, m, first_high, f, 7, rec->box) ||
      !text_in<5>(p, m, first_high, f, 8, rec->disk) ||
      !number_in(field(9).p, field(9).n, 0, 65535, &ndsk))
    return false;
  rec->ndsk = static_cast<uint16_t>(ndsk);
  return text_in<60>(p, m, first_high, f, 10, rec->info) && names_sound(*rec);
}

} // namespace

size_t quick_row(const char* p, const char* end, FILE_ZAP* rec) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  MASKS m = avx2 ? masks_avx2(p) : masks_sse2(p);
  if (!m.nl) return 0;
  int nl = lowest(m.nl);
  BITS before = low_bits(nl);
  BITS control = m.control & before;
  if (nl > 0 && p[nl - 1] == '\r') control &= ~(static_cast<BITS>(1) << (nl - 1)); // CR LF
  if (nl >= end - p || control) return 0;
  FIELDS f;
  bool split = m.quote & before ? quoted_fields(p, (m.comma | m.quote) & before, nl, &f)
                                : plain_fields(m.comma & before, nl, &f);
  if (!split) return 0;
  int& last = f.n[CSV_FIELDS - 1];
  if (last > 0 && f.at[CSV_FIELDS - 1] + last == nl && p[nl - 1] == '\r')
    last--; // the CR of a CR LF line end, after an unquoted field
  BITS high = m.high & before;
  if (!record_of(p, m, high ? lowest(high) : 128, f, rec)) return 0;
  return static_cast<size_t>(nl) + 1;
}
