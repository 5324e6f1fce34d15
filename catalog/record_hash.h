// The hashes the index keeps records by: of a record's path, and of its place and name (path,
// name and extension), each text taken up to its first blank as blncmp compares them, with the
// lengths of name and extension, so that a NUL in a text is told from its end. xxHash's XXH3,
// inline. Private to catalog/.
#pragma once

#include "catalog/blank_strings.h"
#include "catalog/record.h"

#include <cstdint>
#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace record_hash_detail {

// The first blank of the low bytes of w, by the lowest byte that the XOR with blanks turns to
// zero; w must hold one.
inline int blank_at(uint64_t w) {
  uint64_t x = w ^ 0x2020202020202020ull;
  return __builtin_ctzll((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) / 8;
}

inline uint64_t low_bytes(int n) {
  return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

inline uint64_t path_bits(const char* path, int len) {
  return XXH3_64bits(path, static_cast<size_t>(len));
}

inline uint64_t path_bits(const char* path) {
  return path_bits(path, blnlen(path, 79));
}

// The name and the extension (with the byte after it, masked off) as two whole words, which the
// hash reads back whole.
inline uint32_t key_bits(const FILE_ZAP* rec, uint64_t path) {
  uint64_t text[2] = {0, 0};
  std::memcpy(&text[0], rec->name, 8);
  std::memcpy(&text[1], rec->ext, 4);
  int nl = blnlen(rec->name, 8), el = blank_at((text[1] & 0xFFFFFF) | 0x20000000ull);
  text[0] &= low_bytes(nl);
  text[1] = (text[1] & low_bytes(el)) | static_cast<uint64_t>(nl | el << 4) << 32;
  return static_cast<uint32_t>(XXH3_64bits_withSeed(text, sizeof text, path));
}

} // namespace record_hash_detail

inline void record_hashes(const FILE_ZAP* rec, uint32_t* key, uint32_t* path) {
  uint64_t p = record_hash_detail::path_bits(rec->path);
  *path = static_cast<uint32_t>(p);
  *key = record_hash_detail::key_bits(rec, p);
}

inline uint32_t key_hash(const FILE_ZAP* rec) {
  return record_hash_detail::key_bits(rec, record_hash_detail::path_bits(rec->path));
}

inline uint32_t path_hash(const char* path) {
  return static_cast<uint32_t>(record_hash_detail::path_bits(path));
}
