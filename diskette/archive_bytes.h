// What the archive readers share: little-endian loads at any byte, the CRC-32 that ARJ's
// headers carry, and a member's name made the listing's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline uint16_t le16_at(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t le32_at(const unsigned char* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// The longest basic header ARJ writes (its main header holds the archive's comment).
constexpr size_t ARJ_BASIC_MOST = 2600;

// The CRC-32 of zip and ARJ (reflected, polynomial EDB88320h).
uint32_t crc32_of(const unsigned char* p, size_t n);

// A name as an archive stores it, as the listing keeps it: '\' and '/' both split levels, empty
// levels and "." go, a level ".." becomes "__" (it would climb out of the archive), NUL and
// other control characters become '_', and the whole is cut to ARCHIVE_NAME_BYTES.
std::string member_name(const std::string& stored);

// UNIX seconds as a DOS stamp of local time, the date in the high word; 0 outside DOS's years.
uint32_t dos_stamp_of(int64_t seconds);
