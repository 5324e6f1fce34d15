// The CRC-32 table, made once, and the one form of a member's name that every reader gives.
#include "diskette/archive_bytes.h"
#include "diskette/archive_listing.h"

#include <array>
#include <ctime>

namespace {

// Byte-wise CRC, name clean-up and time conversion are independent helpers; the only thing kept
// between calls is the CRC table, which the first crc32_of call builds from make_table.
std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

} // namespace

uint32_t crc32_of(const unsigned char* p, size_t n) {
  static const std::array<uint32_t, 256> table = make_table();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string member_name(const std::string& stored) {
  std::string out, level;
  // Runs at each separator and once more after the loop for the last level, so "a\..\.//b" gives
  // "a/__/b".
  auto end_level = [&] {
    if (level == "..") level = "__";
    if (!level.empty() && level != ".") out += (out.empty() ? "" : "/") + level;
    level.clear();
  };
  for (char ch : stored) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') {
      end_level();
      continue;
    }
    // The test uses the unsigned c, since a signed ch of 0x80 or above would compare below 0x20
    // and be lost.
    level.push_back(c < 0x20 || c == 0x7F ? '_' : ch);
  }
  end_level();
  // The cut can fall right after a separator, hence the trimming that follows.
  if (out.size() > ARCHIVE_NAME_BYTES) out.resize(ARCHIVE_NAME_BYTES);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

uint32_t dos_stamp_of(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  // tm_year counts from 1900, so 80 to 207 means 1980 to 2107, which fits the stamp's seven year
  // bits.
  if (!localtime_r(&t, &local) || local.tm_year < 80 || local.tm_year > 207) return 0;
  uint32_t date =
      static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}
