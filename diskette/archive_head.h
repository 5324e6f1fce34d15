// The first bytes of an archive's member read from the archive's own bytes, without unpacking
// the member whole: enough to tell whether the member is an archive itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The zip's members as its central directory gives them.
struct ZIP_HEADS {
  std::vector<uint32_t> local; // each member's local header offset, sorted
};

// Reads the central directory of the zip in p (n bytes); false when it has none that can be
// read, and then no member's head is offered.
bool zip_heads_open(const unsigned char* p, size_t n, ZIP_HEADS* heads);
// The first `want` bytes of the member whose data starts at data_at, when a member's local
// header in the directory leads there and the member is stored or deflated and not encrypted:
// true with exactly `want` bytes in *out. false when they cannot be had so (too short, another
// method, damaged data): the caller then reads the member the usual way.
bool zip_member_head(const unsigned char* p, size_t n, ZIP_HEADS* heads, size_t data_at,
                     size_t want, std::string* out);
// The first `want` bytes of the LHA member whose header starts at header_at and whose data
// starts at data_at, when its method is -lh4- to -lh7- (or -lh0-, stored): true with exactly
// `want` bytes in *out, false as above.
bool lha_member_head(const unsigned char* p, size_t n, size_t header_at, size_t data_at,
                     size_t want, std::string* out);
