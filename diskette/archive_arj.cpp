// The ARJ reader: the main header (found after a self-extracting program's code by its mark and
// its checked CRC), then each file header in turn, its extended headers skipped and its packed
// bytes stepped over. Nothing is unpacked; every length is checked against the file's end.
#include "diskette/archive_bytes.h"
#include "diskette/archive_listing.h"

#include <cstring>

namespace {

constexpr unsigned char MARK0 = 0x60, MARK1 = 0xEA;
constexpr size_t FIRST_LEAST = 30;     // the fixed part of a basic header
constexpr size_t SFX_SEARCH = 1 << 18; // a self-extracting program's code is shorter

// Fields of the basic header, from its start.
constexpr size_t H_FIRST_SIZE = 0, H_FLAGS = 4, H_METHOD = 5, H_TYPE = 6, H_STAMP = 8,
                 H_PACKED = 12, H_SIZE = 16;
constexpr unsigned char TYPE_COMMENT = 2, TYPE_DIR = 3;
constexpr unsigned char FLAG_GARBLED = 0x01;
constexpr size_t H_HOST = 3;
constexpr unsigned char HOST_UNIX = 2, HOST_NEXT = 8; // these keep the time as UNIX seconds

// One header read: where its basic part lies, and where what follows it starts.
struct HEADER {
  const unsigned char* basic;
  size_t size;
  size_t next; // past the CRC and the extended headers
};

// The header at pos: 1, 0 at the end mark, -1 when it is not a sound header.
int read_header(const unsigned char* p, size_t n, size_t pos, HEADER* h) {
  if (n < 4 || pos > n - 4 || p[pos] != MARK0 || p[pos + 1] != MARK1) return -1;
  size_t size = le16_at(p + pos + 2);
  if (size == 0) return 0;
  if (size < FIRST_LEAST || size > ARJ_BASIC_MOST || n - pos - 4 < size + 4) return -1;
  const unsigned char* basic = p + pos + 4;
  if (basic[H_FIRST_SIZE] < FIRST_LEAST || basic[H_FIRST_SIZE] > size) return -1;
  if (crc32_of(basic, size) != le32_at(basic + size)) return -1;
  size_t at = pos + 4 + size + 4;
  for (;;) { // extended headers, each a length, its bytes and their CRC, until a length of 0
    if (n - at < 2) return -1;
    size_t ext = le16_at(p + at);
    at += 2;
    if (ext == 0) break;
    if (n - at < ext + 4) return -1;
    at += ext + 4;
  }
  *h = {basic, size, at};
  return 1;
}

// A NUL-ended text of the basic header from `from`, cut where the header ends.
std::string header_text(const HEADER& h, size_t* from) {
  size_t start = *from, end = start;
  while (end < h.size && h.basic[end] != 0) end++;
  *from = end < h.size ? end + 1 : end;
  return std::string(reinterpret_cast<const char*>(h.basic + start), end - start);
}

// The main header: at the start, or after a self-extracting program's code.
bool find_main(const unsigned char* p, size_t n, size_t* pos, HEADER* h) {
  size_t last = std::min(n, SFX_SEARCH);
  for (size_t at = 0; at + 1 < last; at++) {
    const void* mark = std::memchr(p + at, MARK0, last - at - 1);
    if (!mark) return false;
    at = static_cast<size_t>(static_cast<const unsigned char*>(mark) - p);
    if (p[at + 1] != MARK1) continue;
    if (read_header(p, n, at, h) == 1 && h->basic[H_TYPE] == TYPE_COMMENT) {
      *pos = at;
      return true;
    }
  }
  return false;
}

// The member a file header names; false for a header without a name, which lists nothing.
bool add_member(const HEADER& h, size_t data, ARCHIVE_LISTING* out) {
  ARCHIVE_MEMBER m;
  size_t at = h.basic[H_FIRST_SIZE];
  m.name = member_name(header_text(h, &at));
  uint32_t stamp = le32_at(h.basic + H_STAMP);
  unsigned char host = h.basic[H_HOST];
  if (host == HOST_UNIX || host == HOST_NEXT) stamp = dos_stamp_of(static_cast<int64_t>(stamp));
  m.time = static_cast<uint16_t>(stamp);
  m.date = static_cast<uint16_t>(stamp >> 16);
  m.dir = h.basic[H_TYPE] == TYPE_DIR;
  m.size = m.dir ? 0 : le32_at(h.basic + H_SIZE);
  m.stored = !m.dir && h.basic[H_METHOD] == 0 && !(h.basic[H_FLAGS] & FLAG_GARBLED) &&
             m.size == le32_at(h.basic + H_PACKED);
  m.offset = data;
  if (m.name.empty()) return false;
  out->members.push_back(std::move(m));
  return true;
}

} // namespace

bool arj_list(const unsigned char* p, size_t n, ARCHIVE_LISTING* out) {
  size_t pos = 0;
  HEADER h;
  if (!find_main(p, n, &pos, &h)) return false;
  *out = ARCHIVE_LISTING{};
  out->kind = ARCHIVE_ARJ;
  size_t at = h.basic[H_FIRST_SIZE];
  header_text(h, &at); // the archive's own name
  out->comment = header_text(h, &at);
  pos = h.next;
  for (;;) {
    int r = read_header(p, n, pos, &h);
    if (r == 0) return true;
    if (r < 0 || out->members.size() >= ARCHIVE_MEMBERS) break;
    uint32_t packed = le32_at(h.basic + H_PACKED);
    // The packed bytes follow; a file whose bytes run on to the next volume ends this one.
    if (packed > n - h.next) {
      if (add_member(h, h.next, out)) out->members.back().stored = false;
      break;
    }
    add_member(h, h.next, out);
    pos = h.next + packed;
  }
  out->damaged = true;
  return true;
}
