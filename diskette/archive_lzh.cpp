// The first bytes of an LHA member packed by -lh4- to -lh7-, decoded from the archive's bytes
// and no further than they are wanted. The methods share one form: blocks, each opening with
// its count of codes and three Huffman tables (the lengths' own code, the letters and lengths,
// the distances' bit counts), read MSB first; a letter or length code below 256 is a byte, one
// above it a copy of (code - 253) bytes from a distance back. Every read is held to the bytes
// given; a table that is no whole code, a copy from before the start or a read past the end
// fails the decoding, and the caller then reads the member the usual way.
#include "diskette/archive_head.h"

#include <cstring>

namespace {

constexpr int MAX_BITS = 16;
constexpr int NC = 510; // 256 bytes and the copy lengths 3 to 256
constexpr int NT = 19;  // the code of the code lengths

// MSB first, through a 64-bit window; past the end it reads zeros and says so.
struct BITS {
  const unsigned char* p;
  size_t n;
  size_t next = 0; // the next byte to come into the window
  uint64_t window = 0;
  int have = 0; // bits in the window
  bool past() const { return next * 8 - static_cast<size_t>(have) > n * 8; }
};

uint32_t peek(BITS* b, int k) {
  while (b->have <= 56) {
    uint64_t byte = b->next < b->n ? b->p[b->next] : 0;
    b->next++;
    b->window |= byte << (56 - b->have);
    b->have += 8;
  }
  return k == 0 ? 0 : static_cast<uint32_t>(b->window >> (64 - k));
}

void skip(BITS* b, int k) {
  b->window <<= k;
  b->have -= k;
}

uint32_t take(BITS* b, int k) {
  uint32_t v = peek(b, k);
  skip(b, k);
  return v;
}

// A canonical code: how many codes of each length, the symbols in code order, or a single
// symbol that takes no bits.
struct CODE {
  uint16_t count[MAX_BITS + 1];
  uint16_t symbol[NC];
  int single = -1;
};

bool build(CODE* c, const unsigned char* len, int n) {
  std::memset(c->count, 0, sizeof c->count);
  c->single = -1;
  for (int i = 0; i < n; i++) c->count[len[i]]++;
  int left = 1;
  for (int l = 1; l <= MAX_BITS; l++) {
    left = (left << 1) - c->count[l];
    if (left < 0) return false;
  }
  if (left != 0) return false; // not a whole code
  uint16_t offs[MAX_BITS + 2] = {};
  for (int l = 1; l <= MAX_BITS; l++) offs[l + 1] = static_cast<uint16_t>(offs[l] + c->count[l]);
  for (int i = 0; i < n; i++)
    if (len[i]) c->symbol[offs[len[i]]++] = static_cast<uint16_t>(i);
  return true;
}

int decode(BITS* b, const CODE& c) {
  if (c.single >= 0) return c.single;
  uint32_t bits = peek(b, MAX_BITS);
  int first = 0, index = 0;
  for (int l = 1; l <= MAX_BITS; l++) {
    int code = static_cast<int>(bits >> (MAX_BITS - l));
    int count = c.count[l];
    if (code - count < first) {
      skip(b, l);
      return c.symbol[index + (code - first)];
    }
    index += count;
    first = (first + count) << 1;
  }
  return -1;
}

// The lengths' code (NT, 5 bits, three lengths then a count of zeros) or the distances' code.
bool read_small(BITS* b, CODE* c, int nn, int nbit, int special) {
  unsigned char len[NT + 2] = {};
  int n = static_cast<int>(take(b, nbit));
  if (n == 0) {
    c->single = static_cast<int>(take(b, nbit));
    return c->single < nn;
  }
  if (n > nn) return false;
  for (int i = 0; i < n;) {
    int l = static_cast<int>(take(b, 3));
    if (l == 7)
      while (take(b, 1) == 1)
        if (++l > MAX_BITS || b->past()) return false;
    len[i++] = static_cast<unsigned char>(l);
    if (i == special)
      for (int z = static_cast<int>(take(b, 2)); z > 0 && i < n; z--) len[i++] = 0;
  }
  return build(c, len, nn);
}

bool read_letters(BITS* b, const CODE& t, CODE* c) {
  unsigned char len[NC] = {};
  int n = static_cast<int>(take(b, 9));
  if (n == 0) {
    c->single = static_cast<int>(take(b, 9));
    return c->single < NC;
  }
  if (n > NC) return false;
  for (int i = 0; i < n;) {
    int k = decode(b, t);
    if (k < 0 || b->past()) return false;
    if (k > 2) {
      len[i++] = static_cast<unsigned char>(k - 2);
      continue;
    }
    int zeros = k == 0   ? 1
                : k == 1 ? static_cast<int>(take(b, 4)) + 3
                         : static_cast<int>(take(b, 9)) + 20;
    if (zeros > n - i) return false;
    i += zeros;
  }
  return build(c, len, NC);
}

bool lzh_head(const unsigned char* p, size_t n, int dict_bits, size_t want, std::string* out) {
  BITS b{p, n};
  int np = dict_bits + 1, pbit = dict_bits >= 15 ? 5 : 4;
  out->clear();
  CODE t, letters, dist;
  while (out->size() < want) {
    uint32_t codes = take(&b, 16);
    if (codes == 0 || !read_small(&b, &t, NT, 5, 3) || !read_letters(&b, t, &letters) ||
        !read_small(&b, &dist, np, pbit, -1) || b.past())
      return false;
    for (; codes > 0 && out->size() < want; codes--) {
      int k = decode(&b, letters);
      if (k < 0) return false;
      if (k < 256) {
        out->push_back(static_cast<char>(k));
        continue;
      }
      int j = decode(&b, dist);
      if (j < 0) return false;
      size_t back = j == 0 ? 0 : (size_t{1} << (j - 1)) + take(&b, j - 1);
      if (back >= out->size()) return false; // before the start
      size_t from = out->size() - back - 1;
      for (int len = k - 253; len > 0 && out->size() < want; len--) out->push_back((*out)[from++]);
    }
    if (b.past()) return false;
  }
  return true;
}

} // namespace

bool lha_member_head(const unsigned char* p, size_t n, size_t header_at, size_t data_at,
                     size_t want, std::string* out) {
  if (header_at > n || n - header_at < 22 || data_at <= header_at + 21 || data_at > n) return false;
  const unsigned char* m = p + header_at + 2;
  if (std::memcmp(m, "-lh", 3) != 0 || m[4] != '-') return false;
  if (m[3] == '0') {
    if (n - data_at < want) return false;
    out->assign(reinterpret_cast<const char*>(p + data_at), want);
    return true;
  }
  int dict_bits = m[3] == '4' ? 12 : m[3] == '5' ? 13 : m[3] == '6' ? 15 : m[3] == '7' ? 16 : 0;
  return dict_bits && lzh_head(p + data_at, n - data_at, dict_bits, want, out);
}
