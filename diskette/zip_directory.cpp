// The end record of a zip (its last 22 bytes, or up to 64 KB more of comment) says where the
// central directory lies and how many entries it has; each entry names a member and where its
// local header is. Every length is checked against what was read before it is used.
#include "diskette/zip_directory.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t END_RECORD = 22, CENTRAL_ENTRY = 46;
constexpr size_t MOST_COMMENT = 65535;
constexpr uint32_t CENTRAL_LIMIT = 64u << 20; // more directory than a box of diskettes needs

uint32_t le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
  return le16(p) | le16(p + 2) << 16;
}

bool read_at(int fd, unsigned char* buf, size_t n, long long at) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd, buf + got, n - got, static_cast<off_t>(at) + static_cast<off_t>(got));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// The end record within the file's tail: its place in tail, or -1.
long end_record(const std::vector<unsigned char>& tail) {
  for (size_t i = tail.size() - END_RECORD + 1; i-- > 0;)
    if (std::memcmp(tail.data() + i, "PK\x05\x06", 4) == 0) return static_cast<long>(i);
  return -1;
}

// Where the central directory lies and how many entries it has, from the end record at `end`
// of a file of size bytes: false for Zip64 or a directory that is not there.
bool directory_place(const unsigned char* end, long long size, uint32_t* entries,
                     uint32_t* dir_size, uint32_t* dir_at) {
  *entries = le16(end + 10), *dir_size = le32(end + 12), *dir_at = le32(end + 16);
  return *entries != 0xFFFF && *dir_at != 0xFFFFFFFF && *dir_size <= CENTRAL_LIMIT &&
         static_cast<long long>(*dir_at) + *dir_size <= size;
}

// Each entry's name and local header offset handed to take; false when an entry runs past the
// directory or is not one.
template <typename TAKE>
bool walk_directory(const unsigned char* dir, size_t len, uint32_t entries, TAKE take) {
  size_t p = 0;
  for (uint32_t k = 0; k < entries; k++) {
    if (p + CENTRAL_ENTRY > len || std::memcmp(dir + p, "PK\x01\x02", 4) != 0) return false;
    const unsigned char* entry = dir + p;
    size_t name = le16(entry + 28), extra = le16(entry + 30), comment = le16(entry + 32);
    if (p + CENTRAL_ENTRY + name + extra + comment > len) return false;
    take(entry + CENTRAL_ENTRY, name, le32(entry + 42));
    p += CENTRAL_ENTRY + name + extra + comment;
  }
  return true;
}

} // namespace

bool zip_local_headers(const unsigned char* p, size_t n, std::vector<uint32_t>* at) {
  at->clear();
  if (n < END_RECORD) return false;
  size_t tail_len = std::min(n, END_RECORD + MOST_COMMENT);
  std::vector<unsigned char> tail(p + n - tail_len, p + n);
  long e = end_record(tail);
  uint32_t entries = 0, dir_size = 0, dir_at = 0;
  if (e < 0 ||
      !directory_place(tail.data() + e, static_cast<long long>(n), &entries, &dir_size, &dir_at))
    return false;
  return walk_directory(
      p + dir_at, dir_size, entries,
      [&](const unsigned char*, size_t, uint32_t local) { at->push_back(local); });
}

bool zip_member_offsets(int fd, long long size, std::unordered_map<std::string, uint32_t>* at) {
  at->clear();
  if (size < static_cast<long long>(END_RECORD)) return false;
  size_t tail_len = static_cast<size_t>(
      std::min<long long>(size, static_cast<long long>(END_RECORD + MOST_COMMENT)));
  std::vector<unsigned char> tail(tail_len);
  if (!read_at(fd, tail.data(), tail_len, size - static_cast<long long>(tail_len))) return false;
  long e = end_record(tail);
  if (e < 0) return false;
  uint32_t entries = 0, dir_size = 0, dir_at = 0;
  if (!directory_place(tail.data() + e, size, &entries, &dir_size, &dir_at)) return false;
  std::vector<unsigned char> dir(dir_size);
  if (dir_size && !read_at(fd, dir.data(), dir_size, dir_at)) return false;
  return walk_directory(dir.data(), dir.size(), entries,
                        [&](const unsigned char* name, size_t len, uint32_t local) {
                          at->emplace(std::string(reinterpret_cast<const char*>(name), len), local);
                        });
}
