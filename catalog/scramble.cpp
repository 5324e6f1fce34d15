// The scrambling of catalog records. Each stored byte is the plain byte mixed with the stored
// byte after it, the last one with SCRAMBLE_K; so unscrambling needs no carried state and runs
// forward a word at a time, which is what keeps a full scan of a large catalog cheap.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

// The scrambling below 32 bytes at a time, where the processor has AVX2, for a run of more than
// 32 bytes: each half folded as there, then the upper half's total into the lower. The carried byte
// stays in a vector, every byte of it alike.
#define AVX2 __attribute__((target("avx2")))

AVX2 static __m256i fold_halves(__m256i v) {
  v = _mm256_xor_si256(v, _mm256_bsrli_epi128(v, 1));
  v = _mm256_xor_si256(v, _mm256_bsrli_epi128(v, 2));
  v = _mm256_xor_si256(v, _mm256_bsrli_epi128(v, 4));
  v = _mm256_xor_si256(v, _mm256_bsrli_epi128(v, 8));
  __m256i totals = _mm256_shuffle_epi8(v, _mm256_setzero_si256()); // each half's first byte
  return _mm256_xor_si256(v, _mm256_permute2x128_si256(totals, totals, 0x81));
}

AVX2 static __m256i load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

AVX2 static void scramble_avx2(unsigned char* buff, long len) {
  __m256i after = _mm256_set1_epi8(static_cast<char>(SCRAMBLE_K));
  __m256i first = fold_halves(load32(buff));
  for (long i = len - 32; i > 0; i -= 32) {
    __m256i v = fold_halves(load32(buff + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(buff + i), _mm256_xor_si256(v, after));
    after = _mm256_xor_si256(after, _mm256_broadcastb_epi8(_mm256_castsi256_si128(v)));
  }
  __m256i c = _mm256_xor_si256(first, _mm256_set1_epi8(static_cast<char>(buff[32])));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(buff), c);
}

// Stored byte i is K and every plain byte from i to the end XORed together. Sixteen bytes at a
// time from the end: the block's own bytes folded downwards, then the stored byte after the
// block in every byte. That byte is carried as a number, so the blocks depend on each other
// through one XOR only. The first block is read before anything is stored, since the blocks
// from the end overlap it.
void scramble(unsigned char* buff, long len) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && len > 32) return scramble_avx2(buff, len);
  unsigned after = SCRAMBLE_K; // the last byte is mixed with K, as if K were stored after it
  auto fold = [](__m128i v) {
    v = _mm_xor_si128(v, _mm_srli_si128(v, 1));
    v = _mm_xor_si128(v, _mm_srli_si128(v, 2));
    v = _mm_xor_si128(v, _mm_srli_si128(v, 4));
    return _mm_xor_si128(v, _mm_srli_si128(v, 8));
  };
  if (len <= 16) {
    for (long i = len - 1; i >= 0; i--) after = buff[i] ^= static_cast<unsigned char>(after);
    return;
  }
  __m128i first = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buff)));
  for (long i = len - 16; i > 0; i -= 16) {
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

void decrypt(char* buff, long len) {
  auto* p = reinterpret_cast<unsigned char*>(buff);
  decrypt_into(p, p, len);
}

// The same for one whole record out of a block into a separate record: a vector at a time,
// the last run overlapping the one before so that nothing past the record is read. Built for
// AVX2 as well where the processor has it, since a full scan spends much of its time here.
template <int W> static void decrypt_runs(unsigned char* out, const unsigned char* in) {
  typedef unsigned char V __attribute__((vector_size(W)));
  constexpr long N = sizeof(FILE_ZAP);
  static_assert(N > W + 1);
  auto run = [&](long i) {
    V a, b;
    std::memcpy(&a, in + i, W);
    std::memcpy(&b, in + i + 1, W);
    a ^= b;
    std::memcpy(out + i, &a, W);
  };
  for (long i = 0; i + W + 1 <= N; i += W) run(i);
  run(N - W - 1);
  out[N - 1] = in[N - 1] ^ SCRAMBLE_K;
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
