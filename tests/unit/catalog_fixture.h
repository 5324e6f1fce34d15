// Helpers for the catalog tests: records built from short texts, and the catalog file's bytes
// read back and unscrambled slot by slot with the rule written out here, independently of the
// store, so that the tests check what the file holds and not only what the operations say.
#pragma once

#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "catalog/record.h"
#include "test_support.h"

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

inline std::string field(const char* f, int n) {
  std::string s(f, static_cast<size_t>(n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline FILE_ZAP make_rec(const std::string& path, const std::string& name,
                         const std::string& ext = "", unsigned char attr = ATTR_FILE,
                         const std::string& info = "") {
  FILE_ZAP r;
  clear_buff(&r, 175);
  r.drive = 'S';
  put_field(r.path, 79, path);
  put_field(r.name, 8, name);
  put_field(r.ext, 3, ext);
  put_field(r.info, 60, info);
  r.attr = attr;
  r.ndsk = attr == ATTR_PART ? 0 : 1;
  return r;
}

// The stored bytes of one record, scrambled from the last byte back to the first.
inline std::string scrambled(FILE_ZAP r) {
  auto* p = reinterpret_cast<unsigned char*>(&r);
  p[174] ^= SCRAMBLE_K;
  for (int i = 173; i >= 0; i--) p[i] ^= p[i + 1];
  return std::string(reinterpret_cast<char*>(p), 175);
}

// The whole records of a catalog file, unscrambled; a torn tail is left out.
inline std::vector<FILE_ZAP> file_records(const std::string& path) {
  std::string bytes = read_file(path);
  std::vector<FILE_ZAP> out(bytes.size() / 175);
  for (size_t k = 0; k < out.size(); k++) {
    auto* c = reinterpret_cast<const unsigned char*>(bytes.data() + k * 175);
    auto* p = reinterpret_cast<unsigned char*>(&out[k]);
    for (int i = 0; i < 174; i++) p[i] = c[i] ^ c[i + 1];
    p[174] = c[174] ^ SCRAMBLE_K;
  }
  return out;
}

inline void write_records(const std::string& path, const std::vector<FILE_ZAP>& recs,
                          const std::string& tail = "") {
  std::string bytes;
  for (const auto& r : recs) bytes += scrambled(r);
  std::ofstream(path, std::ios::binary) << bytes << tail;
}

inline bool same_bytes(const FILE_ZAP& a, const FILE_ZAP& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A catalog BASE.FBD in a fresh folder, closed at the end of the test.
struct CatalogTest : ::testing::Test {
  TempDir dir;
  int fd = -1;
  std::string base = dir.file("BASE.FBD");
  void open_base() {
    fd = openf("BASE.FBD");
    ASSERT_GE(fd, 0) << openf_error();
  }
  void reopen() {
    closef(fd);
    open_base();
  }
  void TearDown() override {
    if (fd >= 0) closef(fd);
  }
  void add(FILE_ZAP r) {
    FILE_ZAP scratch;
    ASSERT_EQ(1, insert(fd, &scratch, &r, 175));
  }
};

// A file size limit makes the kernel refuse the write (SIGXFSZ ignored, EFBIG) or cut it short.
struct FileSizeLimit {
  rlimit old{};
  void (*old_handler)(int);
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = old;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
  }
};

// One part of an open catalog as the index lists it: each record's slot and the record read.
struct PART_READ {
  std::vector<long> slots;
  std::vector<FILE_ZAP> recs;
};
inline PART_READ read_part(int fd, const std::string& path) {
  char field79[79];
  put_field(field79, 79, path);
  PART_SCAN w;
  part_open(&w, fd, field79);
  PART_READ got;
  FILE_ZAP r;
  while (part_next(&w, &r)) {
    got.slots.push_back(w.slot);
    got.recs.push_back(r);
  }
  return got;
}

// The identity Copy keeps of a 1.44 MB diskette of box and disk (6 and 5 characters, blank-padded)
// with a serial and `free` bytes free.
inline FILE_ZAP identity_rec(const char* box, const char* disk, uint32_t serial, long long free) {
  DISK_ID id{};
  std::memcpy(id.box, box, 6);
  std::memcpy(id.disk, disk, 5);
  id.has_serial = 1;
  id.serial = serial;
  id.size = 1474560;
  id.free = free;
  FILE_ZAP rec;
  identity_record(&rec, id, 0);
  return rec;
}
