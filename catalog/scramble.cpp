// The scrambling of catalog records. Each stored byte is the plain byte mixed with the stored
// byte after it, the last one with SCRAMBLE_K; so unscrambling needs no carried state and runs
// forward a word at a time, which is what keeps a full scan of a large catalog cheap.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// Stored byte i is K and every plain byte from i to the end XORed together. Sixteen bytes at a
// time from the end: the block's own bytes folded downwards, then the stored byte after the
// block in every byte. That byte is carried as a number, so the blocks depend on each other
// through one XOR only. The first block is read before anything is stored, since the blocks
// from the end overlap it.
void crypt(unsigned char* buff, long lbuff) {
  unsigned after = SCRAMBLE_K; // the last byte is mixed with K, as if K were stored after it
  auto fold = [](__m128i v) {
    v = _mm_xor_si128(v, _mm_srli_si128(v, 1));
    v = _mm_xor_si128(v, _mm_srli_si128(v, 2));
    v = _mm_xor_si128(v, _mm_srli_si128(v, 4));
    return _mm_xor_si128(v, _mm_srli_si128(v, 8));
  };
  if (lbuff <= 16) {
    for (long i = lbuff - 1; i >= 0; i--) after = buff[i] ^= static_cast<unsigned char>(after);
    return;
  }
  __m128i first = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buff)));
  for (long i = lbuff - 16; i > 0; i -= 16) {
    __m128i v = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buff + i)));
    __m128i c = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(after)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buff + i), c);
    after = (after ^ static_cast<unsigned>(_mm_cvtsi128_si32(v))) & 0xFF;
  }
  after = buff[16]; // the blocks from the end have all begun at 16 or before
  __m128i c = _mm_xor_si128(first, _mm_set1_epi8(static_cast<char>(after)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(buff), c);
}

// out[i] = in[i] ^ in[i + 1]; out may be in itself, since word k is stored before word k + 1,
// whose first byte word k read, is loaded.
void decrypt_into(unsigned char* out, const unsigned char* in, long n) {
  if (n <= 0) return;
  long i = 0;
  for (; i + 8 < n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 1, 8);
    a ^= b;
    std::memcpy(out + i, &a, 8);
  }
  for (; i < n - 1; i++) out[i] = in[i] ^ in[i + 1];
  out[n - 1] = in[n - 1] ^ SCRAMBLE_K;
}

void decrypt(char* buff, long lbuff) {
  auto* p = reinterpret_cast<unsigned char*>(buff);
  decrypt_into(p, p, lbuff);
}

// The same for one whole record out of a block into a separate record: a vector at a time,
// the last run overlapping the one before so that nothing past the record is read. Built for
// AVX2 as well where the processor has it, since a full scan spends much of its time here.
template <int W, long N = sizeof(FILE_ZAP)>
static void decrypt_runs(unsigned char* out, const unsigned char* in) {
  typedef unsigned char V __attribute__((vector_size(W)));
  static_assert(N > W + 1);
  auto run = [&](long i) {
    V a, b;
    std::memcpy(&a, in + i, W);
    std::memcpy(&b, in + i + 1, W);
    a ^= b;
    std::memcpy(out + i, &a, W);
  };
  for (long i = 0; i + W + 1 <= N; i += W) run(i);
  if constexpr (N == sizeof(FILE_ZAP)) {
    run(N - W - 1);
    out[N - 1] = in[N - 1] ^ SCRAMBLE_K;
  }
}

__attribute__((target("avx2"))) static void decrypt_record_avx2(unsigned char* out,
                                                                const unsigned char* in) {
  decrypt_runs<32>(out, in);
}

static const bool has_avx2 = __builtin_cpu_supports("avx2");

void decrypt_record(unsigned char* out, const unsigned char* in) {
  if (has_avx2)
    decrypt_record_avx2(out, in);
  else
    decrypt_runs<16>(out, in);
}

// The index at open needs the first 93 bytes only (deleted byte to extension, and the byte after
// it): 96, from the 97 stored bytes that hold them, is three vectors of 32.
constexpr long HEAD = 96;
static_assert(offsetof(FILE_ZAP, attr) < HEAD);

__attribute__((target("avx2"))) static void decrypt_head_avx2(unsigned char* out,
                                                              const unsigned char* in) {
  decrypt_runs<32, HEAD + 1>(out, in);
}

void decrypt_head(unsigned char* out, const unsigned char* in) {
  if (has_avx2)
    decrypt_head_avx2(out, in);
  else
    decrypt_runs<16, HEAD + 1>(out, in);
}
