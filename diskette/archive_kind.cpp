// Telling an archive by its bytes: the marks at the start of each format, a zip's end record
// behind a self-extracting program, LHA's method mark and ARJ's checked header after one, and
// a tar header by its checksum. A file's name is never looked at.
#include "diskette/archive_bytes.h"
#include "diskette/archive_library.h"
#include "diskette/archive_listing.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t ZIP_END = 22;           // the end-of-central-directory record, without comment
constexpr size_t ZIP_END_SEARCH = 65557; // its comment is at most 65535 bytes
constexpr size_t SFX_SEARCH = 1 << 18;   // a self-extracting program's code is shorter
constexpr size_t TAR_BLOCK = 512;
constexpr size_t TAR_SUM_AT = 148, TAR_SUM_END = 156; // a tar header's checksum field
static_assert(TAR_BLOCK == ARCHIVE_KIND_HEAD);

bool at(const unsigned char* p, size_t n, size_t pos, const char* mark, size_t len) {
  return pos <= n && n - pos >= len && std::memcmp(p + pos, mark, len) == 0;
}

// "-lh5-", "-lhd-", "-lzs-" and the like at pos, with a header level LHA writes.
bool lha_method(const unsigned char* p, size_t n, size_t pos) {
  if (!at(p, n, pos, "-l", 2) || n - pos < 19 || p[pos + 4] != '-') return false;
  unsigned char a = p[pos + 2], b = p[pos + 3];
  bool lh = a == 'h' && ((b >= '0' && b <= '7') || b == 'd');
  bool lz = a == 'z' && (b == 's' || b == '4' || b == '5');
  return (lh || lz) && p[pos + 18] <= 3; // the level, at 20 from the header's start
}

// A zip whose end record lies in the last 64 KB, as behind a self-extracting program.
bool zip_end(const unsigned char* p, size_t n) {
  if (n < ZIP_END) return false;
  size_t from = n > ZIP_END_SEARCH ? n - ZIP_END_SEARCH : 0;
  for (size_t i = n - ZIP_END + 1; i-- > from;)
    if (p[i] == 'P' && at(p, n, i, "PK\5\6", 4) && i + ZIP_END + le16_at(p + i + 20) == n)
      return true;
  return false;
}

// A tar header's checksum field, octal digits among blanks and NULs: false when the bytes at
// its place (there are at least TAR_SUM_END) can be none.
bool tar_sum_field(const unsigned char* p, unsigned long* stored) {
  int digits = 0;
  *stored = 0;
  for (size_t i = TAR_SUM_AT; i < TAR_SUM_END; i++) {
    if (p[i] >= '0' && p[i] <= '7') {
      *stored = *stored * 8 + (p[i] - '0');
      digits++;
    } else if (p[i] != ' ' && p[i] != 0) {
      return false;
    }
  }
  return digits > 0;
}

// A tar's first header, by its checksum whether or not it carries the ustar mark (a block that
// only has the mark is none): the sum of its bytes with the checksum's own field as blanks, as
// unsigned bytes or, as some old tars wrote it, signed ones.
bool tar_header(const unsigned char* p, size_t n) {
  unsigned long stored = 0;
  if (n < TAR_BLOCK || p[0] == 0 || !tar_sum_field(p, &stored)) return false;
  unsigned long sum = 0;
  long signed_sum = 0;
  for (size_t i = 0; i < TAR_BLOCK; i++) {
    sum += p[i];
    signed_sum += static_cast<signed char>(p[i]);
  }
  for (size_t i = TAR_SUM_AT; i < TAR_SUM_END; i++) {
    sum += static_cast<unsigned long>(' ') - p[i];
    signed_sum += ' ' - static_cast<signed char>(p[i]);
  }
  return sum == stored || signed_sum == static_cast<long>(stored);
}

bool lha_after_program(const unsigned char* p, size_t n) {
  size_t last = std::min(n, SFX_SEARCH);
  for (size_t i = 2; i + 5 < last; i++)
    if (p[i] == '-' && lha_method(p, n, i)) return true;
  return false;
}

bool rar_mark(const unsigned char* p, size_t n, size_t pos) {
  return at(p, n, pos, "Rar!\x1a\x07\x00", 7) || at(p, n, pos, "Rar!\x1a\x07\x01\x00", 8);
}

// A RAR vint (seven bits a byte, lowest first) of at most most bytes (a header's size takes 3).
bool rar_vint(const unsigned char* p, size_t n, size_t pos, size_t* len, uint64_t* v,
              size_t most = 3) {
  *v = 0;
  for (size_t i = 0; i < most && pos + i < n; i++) {
    *v |= static_cast<uint64_t>(p[pos + i] & 0x7F) << (7 * i);
    if (!(p[pos + i] & 0x80)) {
      *len = i + 1;
      return true;
    }
  }
  return false;
}

// Whether the mark at pos is followed by an archive header whose CRC holds: 1.5-4.x's archive
// header (the low half of the CRC-32 from its type on), or 5's archive or encryption header
// (the CRC-32 from its size on). A program may carry the mark as data (an unpacker does).
bool rar_checked(const unsigned char* p, size_t n, size_t pos) {
  if (at(p, n, pos, "Rar!\x1a\x07\x00", 7)) {
    size_t h = pos + 7;
    if (n - pos < 7 + 13 || p[h + 2] != 0x73) return false;
    size_t size = le16_at(p + h + 5);
    return size >= 13 && size <= n - h &&
           (crc32_of(p + h + 2, size - 2) & 0xFFFF) == le16_at(p + h);
  }
  size_t h = pos + 8, len = 0;
  uint64_t size = 0, type = 0;
  size_t type_len = 0;
  if (!at(p, n, pos, "Rar!\x1a\x07\x01\x00", 8) || n - h < 6 ||
      !rar_vint(p, n, h + 4, &len, &size) || size == 0 || size > n - h - 4 - len ||
      !rar_vint(p, n, h + 4 + len, &type_len, &type))
    return false;
  return (type == 1 || type == 4) && crc32_of(p + h + 4, len + size) == le32_at(p + h);
}

} // namespace

ARCHIVE_KIND archive_kind(const unsigned char* p, size_t n) {
  if (at(p, n, 0, "PK\3\4", 4) || at(p, n, 0, "PK\5\6", 4) || at(p, n, 0, "PK\7\10PK\3\4", 8) ||
      at(p, n, 0, "PK00PK\3\4", 8))
    return ARCHIVE_ZIP;
  if (at(p, n, 0, "MSCF\0\0\0\0", 8)) return ARCHIVE_CAB;
  if (rar_mark(p, n, 0)) return ARCHIVE_RAR;
  if (at(p, n, 0, "7z\xBC\xAF\x27\x1C", 6)) return ARCHIVE_7Z;
  if (lha_method(p, n, 2)) return ARCHIVE_LHA;
  ARCHIVE_LISTING probe;
  if (n >= 2 && p[0] == 0x60 && p[1] == 0xEA && arj_list(p, n, &probe)) return ARCHIVE_ARJ;
  if (n >= 2 && p[0] == 0x1A && arc_list(p, n, &probe)) return probe.kind;
  if (tar_header(p, n)) return ARCHIVE_TAR;
  if (!archive_program_head(p, n)) return ARCHIVE_NONE;
  // A self-extracting program: the archive lies behind its code.
  if (zip_end(p, n)) return ARCHIVE_ZIP;
  if (arj_list(p, n, &probe)) return ARCHIVE_ARJ;
  if (lha_after_program(p, n)) return ARCHIVE_LHA;
  if (rar_start(p, n) > 0) return ARCHIVE_RAR;
  return ARCHIVE_NONE;
}

size_t archive_kind_wants(const unsigned char* p, size_t n) {
  // Every mark lies before the end of a tar header's checksum field.
  if (n < TAR_SUM_END) return TAR_SUM_END;
  unsigned long stored = 0;
  size_t wants = p[0] != 0 && tar_sum_field(p, &stored) ? TAR_BLOCK : TAR_SUM_END;
  // ARJ's main header: its mark and length, the header, its CRC and the length of the
  // extended header after it (which ARJ leaves empty).
  size_t arj = le16_at(p + 2);
  if (p[0] == 0x60 && p[1] == 0xEA && arj <= ARJ_BASIC_MOST)
    wants = std::max(wants, 4 + arj + 4 + 2);
  return wants;
}

const char* archive_kind_name(ARCHIVE_KIND k) {
  switch (k) {
  case ARCHIVE_ZIP: return "ZIP";
  case ARCHIVE_LHA: return "LHA";
  case ARCHIVE_CAB: return "CAB";
  case ARCHIVE_RAR: return "RAR";
  case ARCHIVE_7Z: return "7-Zip";
  case ARCHIVE_TAR: return "TAR";
  case ARCHIVE_ARJ: return "ARJ";
  case ARCHIVE_ARC: return "ARC";
  case ARCHIVE_PAK: return "PAK";
  case ARCHIVE_NONE: break;
  }
  return "";
}

size_t rar_start(const unsigned char* p, size_t n) {
  if (rar_mark(p, n, 0)) return 0;
  if (!archive_program_head(p, n)) return 0;
  size_t last = std::min(n, size_t{1} << 20);
  for (size_t i = 2; i + 8 < last; i++)
    if (p[i] == 'R' && rar_mark(p, n, i) && rar_checked(p, n, i)) return i;
  return 0;
}

bool rar5_end_within(const unsigned char* p, size_t n) {
  if (!at(p, n, 0, "Rar!\x1a\x07\x01\x00", 8)) return true;
  uint64_t pos = 8;
  while (pos + 4 < n) {
    size_t len = 0, type_len = 0, flags_len = 0, extra_len = 0;
    uint64_t size = 0, type = 0, flags = 0, extra = 0, data = 0;
    size_t h = static_cast<size_t>(pos) + 4;
    if (!rar_vint(p, n, h, &len, &size) || size > n - h - len ||
        !rar_vint(p, n, h + len, &type_len, &type) ||
        !rar_vint(p, n, h + len + type_len, &flags_len, &flags))
      return false;
    if (type == 5) return true;
    size_t more = h + len + type_len + flags_len;
    if (flags & 1) {
      if (!rar_vint(p, n, more, &extra_len, &extra)) return false;
      more += extra_len;
    }
    size_t data_len = 0;
    if ((flags & 2) && !rar_vint(p, n, more, &data_len, &data, 9)) return false;
    if (data > n) return false;
    pos = uint64_t{h} + len + size + data;
  }
  return false;
}

bool archive_program_head(const unsigned char* p, size_t n) {
  return at(p, n, 0, "MZ", 2) || at(p, n, 0,
                                    "\x7f"
                                    "ELF",
                                    4);
}

bool archive_mark_within(const unsigned char* p, size_t n) {
  for (size_t i = 0; i + 8 < n; i++) {
    if (p[i] == 'P' && at(p, n, i, "PK\3\4", 4)) return true;
    if (p[i] == 0x60 && p[i + 1] == 0xEA) return true;
    if (p[i] == '-' && i >= 2 && lha_method(p, n, i)) return true;
    if (p[i] == 'R' && rar_mark(p, n, i)) return true;
  }
  return false;
}
