// The hashes the index keeps records by: of a record's path, and of its place and name (path,
// name and extension), each text taken up to its first blank as blncmp compares them, with the
// lengths of name and extension, so that a NUL in a text is told from its end. xxHash's XXH3,
// inline. Private to catalog/.
#pragma once

#include "base/blank_strings.h"
#include "catalog/record.h"

#include <bit>
#include <cstdint>
#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace record_hash_detail {

// The first blank among the eight bytes of w, or 8: the lowest byte that the XOR with blanks
// turns to zero (the borrow can only mark bytes above it).
inline int blank_at(uint64_t w) {
  uint64_t x = w ^ 0x2020202020202020ull;
  return std::countr_zero((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) / 8;
}

// The low n bytes of x, n from 0 to 8.
inline uint64_t low_bytes(uint64_t x, int n) {
  return n >= 8 ? x : x & ((1ull << (8 * n)) - 1);
}

inline uint64_t path_bits(const char* path, int len) {
  return XXH3_64bits(path, static_cast<size_t>(len));
}

inline uint64_t path_bits(const char* path) {
  return path_bits(path, blnlen(path, 79));
}

// The name and the extension already cut to their lengths nl and el (the name's bytes past nl
// and the extension's past el zero, and nothing past its third), with the lengths, as two whole
// words that the hash reads whole.
inline uint32_t key_bits_cut(uint64_t name, uint64_t ext, int nl, int el, uint64_t path) {
  uint64_t text[2] = {name, ext | static_cast<uint64_t>(nl | el << 4) << 32};
  return static_cast<uint32_t>(XXH3_64bits_withSeed(text, sizeof text, path));
}

// The name (its eight bytes) and the extension (its three, and the byte after them that is read
// with them) cut at their first blanks.
inline uint32_t key_bits(const char* name, const char* ext, uint64_t path) {
  uint64_t n = 0, e = 0;
  std::memcpy(&n, name, 8);
  std::memcpy(&e, ext, 4);
  int nl = blank_at(n), el = blank_at((e & 0xFFFFFF) | 0x20000000ull);
  return key_bits_cut(low_bytes(n, nl), low_bytes(e, el), nl, el, path);
}

inline uint32_t key_bits(const FILE_ZAP* rec, uint64_t path) {
  return key_bits(rec->name, rec->ext, path);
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
