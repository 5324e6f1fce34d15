// The first bytes of a member read from any bytes, taken as an LHA member (its header at the
// start, its data after it) and as a zip's members: whatever is given back is exactly what was
// asked for, and nothing is read outside the bytes; and the kind told from them, with how many
// of them it wants, held to what an ARJ main header can ask.
#include "diskette/archive_bytes.h"
#include "diskette/archive_head.h"
#include "diskette/archive_listing.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t WANT = ARCHIVE_KIND_HEAD + 1;
  size_t wants = archive_kind_wants(data, size);
  if (wants < archive_kind_wants(nullptr, 0) || wants > 4 + ARJ_BASIC_MOST + 4 + 2)
    __builtin_trap();
  if (archive_kind(data, size) > ARCHIVE_PAK) __builtin_trap();
  std::string out;
  for (size_t data_at : {size_t{22}, size_t{24}, size_t{40}})
    if (lha_member_head(data, size, 0, data_at, WANT, &out) && out.size() != WANT) __builtin_trap();
  ZIP_HEADS heads;
  if (!zip_heads_open(data, size, &heads)) return 0;
  for (uint32_t local : heads.local)
    for (size_t extra = 30; extra < 40; extra++)
      if (zip_member_head(data, size, &heads, size_t{local} + extra, WANT, &out) &&
          out.size() != WANT)
        __builtin_trap();
  return 0;
}
