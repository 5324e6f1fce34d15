// The scrambling of catalog records. Each stored byte is the plain byte mixed with the stored
// byte after it, the last one with SCRAMBLE_K; so unscrambling needs no carried state and runs
// forward a word at a time, which is what keeps a full scan of a large catalog cheap.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstdint>
#include <cstring>

void crypt(unsigned char* buff, long lbuff) {
  if (lbuff <= 0) return;
  buff[lbuff - 1] ^= SCRAMBLE_K;
  for (long i = lbuff - 2; i >= 0; i--) buff[i] ^= buff[i + 1];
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

void decrypt_record(unsigned char* out, const unsigned char* in) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    decrypt_record_avx2(out, in);
  else
    decrypt_runs<16>(out, in);
}
