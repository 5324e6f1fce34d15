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
