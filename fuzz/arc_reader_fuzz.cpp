// The ARC and PAK header reader over any bytes: whatever it lists lies inside the bytes it was
// given, within the listing's bounds, and a member said to be stored has its bytes there.
#include "diskette/archive_listing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ARCHIVE_LISTING l;
  if (!arc_list(data, size, &l)) return 0;
  if (l.members.size() > ARCHIVE_MEMBERS) __builtin_trap();
  for (const ARCHIVE_MEMBER& m : l.members) {
    if (m.name.empty() || m.name.size() > ARCHIVE_NAME_BYTES) __builtin_trap();
    if (m.stored && (m.offset > size || m.size > size - m.offset)) __builtin_trap();
  }
  return 0;
}
