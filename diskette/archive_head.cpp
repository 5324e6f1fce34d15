// A member's first bytes straight from a zip's bytes: its local header found through the
// central directory and checked against where the listing says its data starts, then the bytes
// copied (stored) or inflated only as far as they are wanted (deflated). Every offset and
// length is checked against the buffer before it is used.
#include "diskette/archive_head.h"
#include "diskette/zip_directory.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr size_t LOCAL_HEADER = 30;
constexpr uint16_t STORED = 0, DEFLATED = 8;

uint32_t le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}

// One inflater kept for every member the process reads (its window is 32 KB).
struct INFLATER {
  z_stream z{};
  bool ready = false;
  ~INFLATER() {
    if (ready) inflateEnd(&z);
  }
};

// The first want bytes of a raw deflate stream in p (n bytes).
bool inflate_head(const unsigned char* p, size_t n, size_t want, std::string* out) {
  thread_local INFLATER in;
  if (!in.ready) {
    if (inflateInit2(&in.z, -MAX_WBITS) != Z_OK) return false;
    in.ready = true;
  } else if (inflateReset(&in.z) != Z_OK) {
    return false;
  }
  out->assign(want, '\0');
  in.z.next_in = const_cast<unsigned char*>(p);
  in.z.avail_in = static_cast<uInt>(std::min<size_t>(n, 0xFFFFFFFFu));
  in.z.next_out = reinterpret_cast<unsigned char*>(out->data());
  in.z.avail_out = static_cast<uInt>(want);
  int r = inflate(&in.z, Z_SYNC_FLUSH);
  return (r == Z_OK || r == Z_STREAM_END) && in.z.avail_out == 0;
}

} // namespace

bool zip_heads_open(const unsigned char* p, size_t n, ZIP_HEADS* heads) {
  if (!zip_local_headers(p, n, &heads->local)) return false;
  std::sort(heads->local.begin(), heads->local.end());
  return true;
}

bool zip_member_head(const unsigned char* p, size_t n, ZIP_HEADS* heads, size_t data_at,
                     size_t want, std::string* out) {
  // The last local header before data_at is the only one that can lead to it.
  auto after = std::upper_bound(heads->local.begin(), heads->local.end(), data_at);
  if (after == heads->local.begin()) return false;
  size_t at = *(after - 1);
  if (at > n || n - at < LOCAL_HEADER || std::memcmp(p + at, "PK\3\4", 4) != 0) return false;
  const unsigned char* h = p + at;
  uint32_t flags = le16(h + 6), method = le16(h + 8);
  size_t start = at + LOCAL_HEADER + le16(h + 26) + le16(h + 28);
  if (start != data_at || data_at > n || (flags & 1)) return false; // encrypted
  if (method == STORED) {
    if (n - data_at < want) return false;
    out->assign(reinterpret_cast<const char*>(p + data_at), want);
    return true;
  }
  return method == DEFLATED && inflate_head(p + data_at, n - data_at, want, out);
}
