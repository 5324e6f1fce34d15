// Gathering the pieces of a long name and checking them against the entry they precede.
#include "diskette/long_name_pieces.h"
#include "base/cp866.h"
#include "diskette/fat_layout.h"

#include <cstring>

namespace {

constexpr unsigned char LAST_PIECE = 0x40;
// Byte offsets of the 13 little-endian characters in a 32-byte piece entry; the gaps skip bytes 11
// to 13, where 13 is the checksum, and 26 to 27.
constexpr int CHAR_AT[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

unsigned char name_sum(const unsigned char* name) {
  unsigned char sum = 0;
  // The sum is rotated right one bit before each byte is added, so byte order counts: 0x01 turns
  // into 0x80.
  for (int i = 0; i < 11; i++)
    sum = static_cast<unsigned char>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  return sum;
}

} // namespace

void long_name_reset(LONG_NAME_RUN* r) {
  r->pieces = 0;
  r->next = -1;
}

void long_name_piece(LONG_NAME_RUN* r, const unsigned char* entry) {
  int seq = entry[0] & 0x1F;
  if (entry[0] & LAST_PIECE) {
    // A run starting at piece 20 ends at index 19 * 13 + 12 = 259, the last of chars.
    if (seq < 1 || seq > LONG_NAME_PIECES) return long_name_reset(r);
    r->pieces = seq;
    r->sum = entry[13];
  } else if (r->pieces == 0 || seq != r->next || entry[13] != r->sum) {
    return long_name_reset(r);
  }
  for (int k = 0; k < 13; k++) r->chars[(seq - 1) * 13 + k] = le16(entry + CHAR_AT[k]);
  r->next = seq - 1;
}

int long_name_for(LONG_NAME_RUN* r, const unsigned char* entry, char* out) {
  bool whole = r->pieces > 0 && r->next == 0 && name_sum(entry) == r->sum;
  int n = 0;
  // A name filling its pieces exactly has no terminator, so the piece count ends it; stopping at
  // 255 leaves room for the NUL.
  for (int i = 0; whole && i < r->pieces * 13 && n < 255; i++) {
    uint16_t u = r->chars[i];
    if (u == 0 || u == 0xFFFF) break;
    int c = unicode_to_cp866(u);
    out[n++] = c < 0x20 || c == 0x7F ? '_' : static_cast<char>(c);
  }
  out[n] = 0;
  long_name_reset(r);
  return whole && n > 0;
}
