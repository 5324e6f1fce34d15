// The open's one pass over the catalog. Each record's head (deleted byte to extension) is
// unscrambled in vector registers straight from the stored bytes and compared there with the
// head of the live record before it. A part's records mostly follow each other, so a record
// mostly costs its key hash; a path that changes is hashed once, and its run of records goes to
// the part's list in one go. Built for AVX2, and for the SSE2 that every x86-64 has.
#include "catalog/catalog_index.h"
#include "catalog/record_hash.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <immintrin.h>
#include <sys/mman.h>

bool idx_open_avx2 =
    (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"));

namespace {

constexpr long REC = sizeof(FILE_ZAP);
constexpr size_t NAME = offsetof(FILE_ZAP, name), EXT = offsetof(FILE_ZAP, ext);
// The head is unscrambled from the stored bytes up to one past it, all within the record.
static_assert(EXT + 3 < OPEN_HEAD && OPEN_HEAD + 1 <= REC);

// Plain byte i is stored byte i XOR stored byte i + 1.
uint64_t plain_word(const unsigned char* stored, size_t at) {
  uint64_t a, b;
  std::memcpy(&a, stored + at, 8);
  std::memcpy(&b, stored + at + 1, 8);
  return a ^ b;
}

uint32_t plain_word32(const unsigned char* stored, size_t at) {
  uint32_t a, b;
  std::memcpy(&a, stored + at, 4);
  std::memcpy(&b, stored + at + 1, 4);
  return a ^ b;
}

// The first blanks of the name and the extension: blanks has bit i set where byte NAME + i of
// the head is a blank.
inline int name_length(uint32_t blanks) {
  return std::countr_zero(blanks | 0x100);
}

inline int ext_length(uint32_t blanks) {
  return std::countr_zero((blanks >> 8) | 0x8);
}

// The run of one path met so far goes to its part's list: one search for the part, which the
// path's change began to fetch, and one addition.
[[gnu::noinline]] void end_run(CAT_INDEX* idx) {
  const OPEN_RUN& run = idx->open_path.run;
  if (run.end > run.first)
    idx_part_add_run(idx, static_cast<uint32_t>(run.hash), run.first, run.end - run.first);
}

// A live record whose path field is not the one before it (now is its head, unscrambled): the
// path may still be the same, with other bytes after its first blank; else a run of another
// path begins. Its key.
[[gnu::noinline]] uint32_t path_changed(CAT_INDEX* idx, const unsigned char* now, uint32_t slot) {
  OPEN_PATH& o = idx->open_path;
  auto text = [](const unsigned char* head, size_t at) {
    return reinterpret_cast<const char*>(head) + at;
  };
  const char* path = text(now, offsetof(FILE_ZAP, path));
  int len = blnlen(path, 79);
  bool same = len == o.len && std::memcmp(path, text(o.head, offsetof(FILE_ZAP, path)),
                                          static_cast<size_t>(len)) == 0;
  std::memcpy(o.head, now, OPEN_HEAD);
  if (!same) {
    end_run(idx);
    o.len = len;
    o.run = OPEN_RUN{record_hash_detail::path_bits(path, len), slot, slot};
    const HASH_TABLE* parts = &idx->part_table;
    if (parts->size)
      __builtin_prefetch(&parts->at[ht_home(parts, static_cast<uint32_t>(o.run.hash))]);
  }
  return record_hash_detail::key_bits(text(now, NAME), text(now, EXT), o.run.hash);
}

// One call's share of the pass, kept in registers: the path's hash and the end of its run (its
// start stays in the index, as it seldom changes), the slot, the live records met.
struct PUSH {
  CAT_INDEX* idx;
  uint64_t hash;
  uint32_t end;
  uint32_t* keys;
  bool have; // a live record was met before
  uint32_t slot, live = 0;
  explicit PUSH(CAT_INDEX* i)
      : idx(i), hash(i->open_path.run.hash), end(i->open_path.run.end), keys(i->open_keys),
        have(i->open_path.len >= 0), slot(i->nslots) {}
  void keep() const {
    idx->open_path.run.hash = hash;
    idx->open_path.run.end = end;
  }
  void deleted() { idx->free_bits[slot >> 6] |= 1ull << (slot & 63); }
  // A live record of the run's path: a deleted slot before it ends the run.
  void same_path(uint32_t key) {
    live++;
    keys[slot] = key;
    if (slot != end) {
      keep();
      end_run(idx);
      idx->open_path.run.first = slot;
    }
    end = slot + 1;
  }
  void new_path(const unsigned char* head) {
    keep();
    uint32_t key = path_changed(idx, head, slot);
    hash = idx->open_path.run.hash;
    end = idx->open_path.run.end;
    have = true;
    same_path(key);
  }
  void finish() {
    keep();
    idx->nslots = slot;
    idx->open_live += live;
  }
};

// The bytes of the head that hold the path.
struct PATH_BYTES {
  alignas(32) unsigned char mask[OPEN_HEAD];
  constexpr PATH_BYTES() : mask() {
    for (size_t i = 0; i < OPEN_HEAD; i++)
      mask[i] = i >= offsetof(FILE_ZAP, path) && i < NAME ? 0xFF : 0;
  }
};
constexpr PATH_BYTES path_bytes;

__attribute__((target("avx2"))) __m256i at(const unsigned char* aligned, int i) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(aligned + i));
}

__attribute__((target("avx2"))) __m256i plain32(const unsigned char* stored, int at) {
  return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(stored + at)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(stored + at + 1)));
}

// Three vectors of 32 hold the head: the path is bytes 2 to 31 of the first, the second, and
// bytes 0 to 16 of the third, which holds the name and the extension from its byte 17.
__attribute__((target("avx2,bmi,bmi2"))) void push_heads_avx2(CAT_INDEX* idx,
                                                              const unsigned char* stored, int n) {
  const OPEN_PATH& o = idx->open_path;
  const __m256i m0 = at(path_bytes.mask, 0), m2 = at(path_bytes.mask, 64);
  const __m256i blank = _mm256_set1_epi8(' ');
  __m256i p0 = at(o.head, 0), p1 = at(o.head, 32), p2 = at(o.head, 64);
  PUSH p(idx);
  for (int k = 0; k < n; k++, p.slot++) {
    const unsigned char* r = stored + k * REC;
    __m256i h0 = plain32(r, 0), h1 = plain32(r, 32), h2 = plain32(r, 64);
    if ((_mm256_cvtsi256_si32(h0) & 0xFF) == '*') {
      p.deleted();
      continue;
    }
    __m256i d = _mm256_or_si256(
        _mm256_and_si256(_mm256_xor_si256(h0, p0), m0),
        _mm256_or_si256(_mm256_xor_si256(h1, p1), _mm256_and_si256(_mm256_xor_si256(h2, p2), m2)));
    if (!_mm256_testz_si256(d, d) || !p.have) {
      alignas(32) unsigned char now[OPEN_HEAD];
      _mm256_store_si256(reinterpret_cast<__m256i*>(now), h0);
      _mm256_store_si256(reinterpret_cast<__m256i*>(now + 32), h1);
      _mm256_store_si256(reinterpret_cast<__m256i*>(now + 64), h2);
      p.new_path(now);
      p0 = h0, p1 = h1, p2 = h2;
      continue;
    }
    auto blanks = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(h2, blank)));
    blanks >>= NAME - 64;
    int nl = name_length(blanks), el = ext_length(blanks);
    uint64_t name = _bzhi_u64(plain_word(r, NAME), static_cast<unsigned>(nl * 8));
    uint64_t ext = _bzhi_u64(plain_word32(r, EXT), static_cast<unsigned>(el * 8));
    p.same_path(record_hash_detail::key_bits_cut(name, ext, nl, el, p.hash));
  }
  p.finish();
}

__m128i plain16(const unsigned char* stored, int at) {
  return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + at)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + at + 1)));
}

// Six vectors of 16: the path is bytes 2 to 15 of the first, the next four, and byte 0 of the
// last, which holds the name and the extension from its byte 1.
void push_heads_sse2(CAT_INDEX* idx, const unsigned char* stored, int n) {
  __m128i prev[6];
  std::memcpy(prev, idx->open_path.head, OPEN_HEAD);
  const __m128i blank = _mm_set1_epi8(' ');
  PUSH p(idx);
  for (int k = 0; k < n; k++, p.slot++) {
    const unsigned char* r = stored + k * REC;
    __m128i h[6];
    for (int j = 0; j < 6; j++) h[j] = plain16(r, 16 * j);
    if ((_mm_cvtsi128_si32(h[0]) & 0xFF) == '*') {
      p.deleted();
      continue;
    }
    int same = _mm_movemask_epi8(_mm_cmpeq_epi8(h[0], prev[0])) | 0x3;
    for (int j = 1; j < 5; j++) same &= _mm_movemask_epi8(_mm_cmpeq_epi8(h[j], prev[j]));
    same &= _mm_movemask_epi8(_mm_cmpeq_epi8(h[5], prev[5])) | 0xFFFE;
    if (same != 0xFFFF || !p.have) {
      alignas(16) unsigned char now[OPEN_HEAD];
      std::memcpy(now, h, OPEN_HEAD);
      p.new_path(now);
      std::memcpy(prev, h, OPEN_HEAD);
      continue;
    }
    auto blanks = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(h[5], blank)));
    blanks >>= NAME - 80;
    int nl = name_length(blanks), el = ext_length(blanks);
    uint64_t name = record_hash_detail::low_bytes(plain_word(r, NAME), nl);
    uint64_t ext = record_hash_detail::low_bytes(plain_word32(r, EXT), el);
    p.same_path(record_hash_detail::key_bits_cut(name, ext, nl, el, p.hash));
  }
  p.finish();
}

// The key hashes are written at once for nearly every slot: their pages are had in one go.
void* map_zeroed(size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return at == MAP_FAILED ? nullptr : at;
}

} // namespace

// At open only the parts and the deleted slots are built, which is all the first panel needs;
// each record's key hash is kept beside them for the key table, built at the first use of a key.
int idx_reserve(CAT_INDEX* idx, long nslots) {
  auto room = static_cast<size_t>(nslots + nslots / 4 + 4096);
  idx->free_bits.reserve((room + 63) / 64);
  idx->free_bits.assign((static_cast<size_t>(nslots) + 63) / 64, 0);
  idx->open_slots = static_cast<uint32_t>(nslots);
  idx->open_keys = static_cast<uint32_t*>(map_zeroed(std::max<size_t>(nslots, 1) * 4));
  idx->open_path = OPEN_PATH{};
  ht_reserve(&idx->part_table, static_cast<uint32_t>(nslots / 32)); // grows past it if need be
  return idx->open_keys != nullptr;
}

void idx_push_stored(CAT_INDEX* idx, const unsigned char* stored, int n) {
  if (idx_open_avx2)
    push_heads_avx2(idx, stored, n);
  else
    push_heads_sse2(idx, stored, n);
}

void idx_finish(CAT_INDEX* idx) {
  end_run(idx);
  idx->open_path.run = OPEN_RUN{};
  idx->free_bits.resize((idx->nslots + 63) / 64);
  for (auto& p : idx->parts) set_fit(&p.slots);
  ht_fit(&idx->part_table); // a catalog of few parts gives back the room kept for many
}
