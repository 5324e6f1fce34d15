// The CSV row reader. A row is parsed where it lies in the buffer; when the buffer ends inside
// it, the row is moved to the front, more is read, and the row is parsed again from its start,
// so the parse keeps no state across reads. Fields point into the buffer, or into `undoubled`
// when their quotes had to be undoubled.
#include "tools/fbd_csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <unistd.h>

namespace {

constexpr size_t BLOCK = 1 << 18;

enum { DONE = 1, MORE = 0, BROKEN = -1, NEXT_FIELD = 2, ROW_END = 3 };

struct ROW {
  const char* p;
  const char* e;
  long lines = 0;
  int nf = 0;
};

char* grown(char* p, size_t n) {
  p = static_cast<char*>(std::realloc(p, n + CSV_READ_ROOM));
  if (!p) std::abort();
  return p;
}

void undouble(CSV_READER* r, const char* from, const char* to) {
  std::memcpy(r->undoubled + r->undoubled_n, from, static_cast<size_t>(to - from));
  r->undoubled_n += static_cast<size_t>(to - from);
}

void add_field(CSV_READER* r, ROW* w, const char* p, size_t n) {
  if (w->nf < CSV_FIELDS) r->fields[w->nf] = {p, n};
  w->nf++;
}

// A quoted field from the opening quote at w->p; leaves w->p after the closing quote.
int quoted_field(CSV_READER* r, ROW* w, std::string* err) {
  const char* q = w->p + 1;
  size_t mark = r->undoubled_n;
  bool doubled = false;
  for (;;) {
    auto* z = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(w->e - q)));
    if (!z) {
      if (!r->eof) return MORE;
      return *err = "quoted field not closed", BROKEN;
    }
    if (z + 1 == w->e && !r->eof) return MORE; // a doubled quote may follow
    w->lines += std::count(q, z, '\n');
    if (z + 1 < w->e && z[1] == '"') {
      undouble(r, q, z + 1);
      doubled = true;
      q = z + 2;
      continue;
    }
    if (doubled) {
      undouble(r, q, z);
      add_field(r, w, r->undoubled + mark, r->undoubled_n - mark);
    } else {
      add_field(r, w, w->p + 1, static_cast<size_t>(z - w->p - 1));
    }
    w->p = z + 1;
    return DONE;
  }
}

// After a field: NEXT_FIELD, ROW_END, MORE, or BROKEN.
int after_field(CSV_READER* r, ROW* w, bool quoted, std::string* err) {
  if (w->p == w->e) return r->eof ? ROW_END : MORE;
  char c = *w->p;
  if (c == ',' || c == '\n') {
    w->p++;
    if (c == '\n') w->lines++;
    return c == ',' ? NEXT_FIELD : ROW_END;
  }
  if (quoted && c == '\r') { // a CR LF line end after the closing quote
    if (w->p + 1 == w->e) return r->eof ? (w->p++, ROW_END) : MORE;
    if (w->p[1] == '\n') {
      w->p += 2;
      w->lines++;
      return ROW_END;
    }
  }
  return *err = "text after a closing quote", BROKEN;
}

// The row's end: the field from f to the line end at c, the row's place and count.
bool row_ends(CSV_READER* r, const char* f, const char* c, int nf, long lines, bool quoted) {
  const char* end = c > f && c[-1] == '\r' ? c - 1 : c;
  if (!quoted) r->fields[std::min(nf, CSV_FIELDS - 1)] = {f, static_cast<size_t>(end - f)};
  r->nfields = nf + 1;
  r->blank = nf == 0 && !quoted && end == f;
  r->row_line = r->line;
  r->line += lines + 1;
  r->at = static_cast<size_t>(c + 1 - r->buf);
  return true;
}

// Bits of the 64 bytes at b: line ends, commas and quotes, each 16 bytes loaded once.
struct WINDOW {
  uint64_t nl = 0, commas = 0, quotes = 0;
};

WINDOW window_sse2(const char* b) {
  WINDOW w;
  for (int i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    auto bits = [&](char c) {
      return static_cast<uint64_t>(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)))))
             << i;
    };
    w.nl |= bits('\n');
    w.commas |= bits(',');
    w.quotes |= bits('"');
  }
  return w;
}

#define AVX2 __attribute__((target("avx2")))

AVX2 uint64_t bits_avx2(__m256i lo, __m256i hi, char c) {
  auto half = [](__m256i v, char ch) AVX2 {
    return static_cast<uint64_t>(
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(ch)))));
  };
  return half(lo, c) | half(hi, c) << 32;
}

AVX2 WINDOW window_avx2(const char* b) {
  __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
  return {bits_avx2(lo, hi, '\n'), bits_avx2(lo, hi, ','), bits_avx2(lo, hi, '"')};
}

WINDOW window_at(const char* b) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? window_avx2(b) : window_sse2(b);
}

// A row of up to 128 bytes without a quote and with its 11 fields, split at its commas; false
// (with nothing changed) for any other. The bits at and after the line end are let go.
bool plain_row(CSV_READER* r, const WINDOW& w0, const WINDOW& w1) {
  const char* f = r->buf + r->at;
  int end = w0.nl ? __builtin_ctzll(w0.nl) : w1.nl ? 64 + __builtin_ctzll(w1.nl) : -1;
  if (end < 0) return false;
  uint64_t before0 = end >= 64 ? ~0ull : (1ull << end) - 1;
  uint64_t before1 = end < 64 ? 0 : (1ull << (end - 64)) - 1;
  if ((w0.quotes & before0) | (w1.quotes & before1)) return false;
  uint64_t c0 = w0.commas & before0, c1 = w1.commas & before1;
  int nf = 0;
  auto take = [&](uint64_t* commas, const char* b) {
    for (; *commas && nf < CSV_FIELDS - 1; *commas &= *commas - 1) {
      const char* c = b + __builtin_ctzll(*commas);
      r->fields[nf++] = {f, static_cast<size_t>(c - f)};
      f = c + 1;
    }
  };
  take(&c0, r->buf + r->at);
  take(&c1, r->buf + r->at + 64);
  if (nf < CSV_FIELDS - 1 || c0 || c1) return false; // too few fields, or too many
  return row_ends(r, f, r->buf + r->at + end, nf, 0, false);
}

// The common row, split by the bit masks of its commas, quotes and line ends, 64 bytes at a
// time; false (with nothing changed) for a row it does not take, which the full parse then
// takes: one near the end of what was read, longer than 128 bytes, with a doubled quote, a
// quote inside a field, or text after a closing quote. Quotes are rare, so a row without one
// is split by its commas alone.
bool common_row(CSV_READER* r) {
  const char* f = r->buf + r->at; // the field being read
  if (r->end - r->at < 128) return false;
  WINDOW w[2] = {window_at(f), {}};
  if (!w[0].nl) w[1] = window_at(f + 64);
  if (plain_row(r, w[0], w[1])) return true;
  const char* quote_start = nullptr;      // the text of a quoted field
  bool in_quotes = false, quoted = false; // inside quotes; the field's quotes have closed
  int nf = 0;
  long lines = 0;
  for (int k = 0; k < 2; k++) {
    const char* b = r->buf + r->at + 64 * k;
    if (k == 1 && !w[0].nl) w[1] = window_at(b);
    for (uint64_t bits = w[k].commas | w[k].nl | w[k].quotes; bits; bits &= bits - 1) {
      const char* c = b + __builtin_ctzll(bits);
      if (*c == '"' && !in_quotes) {
        if (c != f) return false; // a quote inside a field
        quote_start = c + 1;
        in_quotes = true;
      } else if (*c == '"') {
        const char* after = c[1] == '\r' && c[2] == '\n' ? c + 2 : c + 1;
        if (*after != ',' && *after != '\n') return false; // a doubled quote, or text after
        r->fields[std::min(nf, CSV_FIELDS - 1)] = {quote_start,
                                                   static_cast<size_t>(c - quote_start)};
        in_quotes = false;
        quoted = true;
      } else if (in_quotes) {
        lines += *c == '\n';
      } else if (*c == '\n') {
        return row_ends(r, f, c, nf, lines, quoted);
      } else {
        if (!quoted) r->fields[std::min(nf, CSV_FIELDS - 1)] = {f, static_cast<size_t>(c - f)};
        nf++;
        f = c + 1;
        quoted = false;
      }
    }
  }
  return false;
}

int parse_row(CSV_READER* r, std::string* err) {
  if (common_row(r)) return DONE;
  ROW w{r->buf + r->at, r->buf + r->end};
  r->undoubled_n = 0; // the row's fields undoubled take at most the row's bytes
  if (r->undoubled_cap < r->end - r->at)
    r->undoubled = grown(r->undoubled, r->undoubled_cap = r->end - r->at);
  bool blank = false;
  for (;;) {
    bool quoted = w.p < w.e && *w.p == '"';
    if (quoted) {
      int got = quoted_field(r, &w, err);
      if (got != DONE) return got;
    } else {
      const char* q = w.p;
      while (q < w.e && *q != ',' && *q != '\n') q++;
      if (q == w.e && !r->eof) return MORE;
      const char* f = w.p;
      size_t n = static_cast<size_t>(q - f);
      if (q == w.e || *q == '\n') // the last field: a CR of a CR LF line end is not its text
        if (n > 0 && f[n - 1] == '\r') n--;
      add_field(r, &w, f, n);
      blank = w.nf == 1 && n == 0 && (q == w.e || *q == '\n');
      w.p = q;
    }
    int next = after_field(r, &w, quoted, err);
    if (next == MORE || next == BROKEN) return next;
    if (next == ROW_END) break;
  }
  r->row_line = r->line;
  r->line += w.lines;
  r->at = static_cast<size_t>(w.p - r->buf);
  r->nfields = w.nf;
  r->blank = blank;
  return DONE;
}

// Keeps the unparsed rest at the front and reads more after it; false on a read error.
bool fill(CSV_READER* r) {
  if (r->at > 0) {
    std::memmove(r->buf, r->buf + r->at, r->end - r->at);
    r->end -= r->at;
    r->at = 0;
  }
  if (r->end == r->cap) r->buf = grown(r->buf, r->cap *= 2); // a row longer than the buffer
  for (;;) {
    ssize_t got = read(r->fd, r->buf + r->end, r->cap - r->end);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) r->eof = true;
    r->end += static_cast<size_t>(got);
    return true;
  }
}

bool skip_byte_order_mark(CSV_READER* r) {
  while (!r->eof && r->end < 3)
    if (!fill(r)) return false;
  if (r->end >= 3 && std::memcmp(r->buf, "\xEF\xBB\xBF", 3) == 0) r->at = 3;
  r->started = true;
  return true;
}

int read_failed(CSV_READER* r, std::string* err) {
  *err = std::string("read error: ") + std::strerror(errno);
  r->row_line = r->line;
  return BROKEN;
}

} // namespace

void csv_open(CSV_READER* r, int fd) {
  *r = CSV_READER{};
  r->fd = fd;
  r->buf = grown(nullptr, r->cap = BLOCK);
  r->line = r->row_line = 1;
}

void csv_close(CSV_READER* r) {
  std::free(r->buf);
  std::free(r->undoubled);
  r->buf = r->undoubled = nullptr;
}

int csv_read_row(CSV_READER* r, std::string* err) {
  if (!r->started && !skip_byte_order_mark(r)) return read_failed(r, err);
  for (;;) {
    if (r->at == r->end && r->eof) return 0;
    int got = parse_row(r, err);
    if (got == BROKEN) r->row_line = r->line;
    if (got != MORE) return got;
    if (!fill(r)) return read_failed(r, err);
  }
}

void csv_took_row(CSV_READER* r, size_t n) {
  r->row_line = r->line++;
  r->at += n;
  r->nfields = CSV_FIELDS;
  r->blank = false;
}
