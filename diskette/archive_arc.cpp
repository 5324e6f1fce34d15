// The ARC reader, which reads PAK too: a run of headers, each a mark, a method, a 13-byte name,
// the packed size, the date and time, a CRC and (after method 1) the size, with the packed bytes
// after it; method 30 opens a directory whose members lie in its packed bytes, ended by method
// 31. PAK adds methods 10 and 11 and, after the end mark, extended records: the archive's
// remark and the directories of its files.
#include "diskette/archive_bytes.h"
#include "diskette/archive_listing.h"

#include <cstring>

namespace {

constexpr unsigned char MARK = 0x1A;
constexpr size_t HEAD_OLD = 25, HEAD = 29; // method 1 has no size of its own
constexpr int METHOD_END = 0, METHOD_OLD_STORED = 1, METHOD_STORED = 2, METHOD_LAST = 11;
constexpr int METHOD_INFO_FIRST = 20; // information records, up to 29
constexpr int METHOD_DIR = 30, METHOD_DIR_END = 31;
constexpr int PAK_FIRST = 10;
constexpr size_t NAME = 13;
constexpr int DIR_DEPTH = 16; // directories inside directories read at most

// PAK's extended records: a mark, the kind, the file it is for (1 on, 0 for the archive), the
// length, the bytes.
constexpr unsigned char EXT_MARK = 0xFE;
constexpr size_t EXT_HEAD = 8;
constexpr int EXT_END = 0, EXT_REMARK = 1, EXT_PATH = 2;

bool known_method(int m) {
  return (m >= METHOD_OLD_STORED && m <= METHOD_LAST) ||
         (m >= METHOD_INFO_FIRST && m <= METHOD_DIR_END);
}

struct READ {
  const unsigned char* p;
  size_t n;
  ARCHIVE_LISTING* out;
  bool pak = false;
};

std::string stored_name(const unsigned char* field) {
  size_t len = 0;
  while (len < NAME && field[len] != 0) len++;
  return std::string(reinterpret_cast<const char*>(field), len);
}

// The headers from pos up to limit: the position after the end mark, or 0 after damage.
size_t read_run(READ* r, size_t pos, size_t limit, const std::string& prefix, int depth) {
  const unsigned char* p = r->p;
  ARCHIVE_LISTING* out = r->out;
  for (;;) {
    if (limit - pos < 2 || p[pos] != MARK) return 0;
    int method = p[pos + 1];
    if (method == METHOD_END || method == METHOD_DIR_END) return pos + 2;
    size_t head = method == METHOD_OLD_STORED ? HEAD_OLD : HEAD;
    if (!known_method(method) || limit - pos < head) return 0;
    if (method >= PAK_FIRST && method <= METHOD_LAST) r->pak = true;
    const unsigned char* h = p + pos;
    uint32_t packed = le32_at(h + 15);
    size_t data = pos + head;
    bool fits = packed <= limit - data;
    if (method < METHOD_INFO_FIRST || method == METHOD_DIR) {
      if (out->members.size() >= ARCHIVE_MEMBERS) return 0;
      ARCHIVE_MEMBER m;
      m.name = member_name(prefix + stored_name(h + 2));
      m.date = le16_at(h + 19);
      m.time = le16_at(h + 21);
      m.dir = method == METHOD_DIR;
      m.size = m.dir ? 0 : method == METHOD_OLD_STORED ? packed : le32_at(h + 25);
      // Stored as it is: the packed bytes are the member, and as many as it has.
      m.stored =
          fits && (method == METHOD_OLD_STORED || method == METHOD_STORED) && m.size == packed;
      m.offset = data;
      std::string dir_prefix = m.name + "/";
      bool named = !m.name.empty();
      if (named) out->members.push_back(std::move(m));
      if (!fits) return 0;
      if (method == METHOD_DIR) {
        if (!named || depth >= DIR_DEPTH) return 0;
        if (read_run(r, data, data + packed, dir_prefix, depth + 1) == 0) return 0;
      }
    } else if (!fits) {
      return 0;
    }
    pos = data + packed;
  }
}

// PAK's extended records after the end mark; false when they are damaged.
bool read_extended(READ* r, size_t pos, size_t first_member) {
  const unsigned char* p = r->p;
  std::vector<ARCHIVE_MEMBER>& members = r->out->members;
  while (pos < r->n) {
    if (r->n - pos < 2 || p[pos] != EXT_MARK) return false;
    if (p[pos + 1] == EXT_END) return true;
    if (r->n - pos < EXT_HEAD) return false;
    r->pak = true;
    int kind = p[pos + 1];
    uint16_t file = le16_at(p + pos + 2);
    uint32_t len = le32_at(p + pos + 4);
    size_t data = pos + EXT_HEAD;
    if (len > r->n - data) return false;
    std::string text(reinterpret_cast<const char*>(p + data), len);
    text = text.substr(0, text.find('\0'));
    size_t member = first_member + file - 1;
    if (kind == EXT_REMARK && file == 0) r->out->comment = text;
    if (kind == EXT_PATH && file > 0 && member < members.size())
      members[member].name = member_name(text + "/" + members[member].name);
    pos = data + len;
  }
  return true;
}

} // namespace

bool arc_list(const unsigned char* p, size_t n, ARCHIVE_LISTING* out) {
  if (n < HEAD_OLD || p[0] != MARK || !known_method(p[1])) return false;
  // The first name must be text that ends within its field.
  const unsigned char* ends = static_cast<const unsigned char*>(std::memchr(p + 2, 0, NAME));
  if (!ends || ends == p + 2) return false;
  for (const unsigned char* c = p + 2; c < ends; c++)
    if (*c <= ' ' || *c == 0x7F) return false;
  *out = ARCHIVE_LISTING{};
  READ r{p, n, out};
  size_t end = read_run(&r, 0, n, "", 0);
  out->damaged = end == 0 || !read_extended(&r, end, 0);
  out->kind = r.pak ? ARCHIVE_PAK : ARCHIVE_ARC;
  return true;
}
