// The open's one pass against a full scan of the file's bytes: a catalog of many shapes (parts
// written in runs and mixed, deleted slots inside runs, paths and names with other bytes after
// their first blank, NULs, full-width paths, zeroed records, a torn tail) spanning several of
// the pass's windows, opened with each vector width the processor has. Below it, the pass itself,
// mapped and read: it hands over the file's bytes, and a file cut short under it fails it as a
// read error would.
#include "catalog/catalog_handle.h"
#include "catalog/catalog_index.h"
#include "catalog_fixture.h"

#include <cerrno>
#include <csignal>
#include <map>
#include <random>
#include <tuple>
#include <unistd.h>

namespace {

std::string text_of(const char* f, int n) {
  std::string s(f, static_cast<size_t>(n));
  return s.substr(0, s.find(' '));
}

const std::vector<std::string> paths = {
    "",
    "\\A",
    "\\A\\B",
    "\\" + std::string(77, 'Q') + "1", // the whole field, no blank after it
    "\\" + std::string(77, 'Q') + "2",
    std::string("\\N\0", 3),
    "\\N",
};

// About n records in runs of one part, as parts are written, with what breaks a run mixed in.
std::vector<FILE_ZAP> shaped_catalog(std::mt19937& rng, size_t n) {
  std::vector<FILE_ZAP> recs;
  while (recs.size() < n) {
    const std::string& path = paths[rng() % paths.size()];
    size_t run = 1 + rng() % (rng() % 4 ? 40 : 600);
    for (size_t k = 0; k < run; k++) {
      std::string name = "F" + std::to_string(rng() % 50);
      FILE_ZAP r = make_rec(path, name, rng() % 3 ? "TXT" : "");
      unsigned what = rng() % 100;
      if (what < 4) r.deleted = '*';
      if (what >= 4 && what < 7 && path.size() < 70) // "\A JUNK": the path is \A
        std::memcpy(r.path + path.size() + 1, "JUNK", 4);
      if (what >= 7 && what < 9) std::memcpy(r.name + name.size() + 1, "XY", 2);
      if (what == 9) std::memset(&r, 0, sizeof r); // as a crash leaves a block
      recs.push_back(r);
    }
  }
  return recs;
}

using KEY = std::tuple<std::string, std::string, std::string>;

KEY key_of(const FILE_ZAP& r) {
  return {text_of(r.path, 79), text_of(r.name, 8), text_of(r.ext, 3)};
}

FILE_ZAP want_of(const KEY& k) {
  FILE_ZAP w;
  clear_buff(&w, 175);
  put_field(w.path, 79, std::get<0>(k));
  put_field(w.name, 8, std::get<1>(k));
  put_field(w.ext, 3, std::get<2>(k));
  return w;
}

struct OpenPass : CatalogTest {
  void expect_index_matches(const std::vector<FILE_ZAP>& recs, const std::string& how);
};

void OpenPass::expect_index_matches(const std::vector<FILE_ZAP>& recs, const std::string& how) {
  std::map<std::string, std::vector<long>> parts;
  std::map<KEY, long> first;
  for (size_t k = 0; k < recs.size(); k++) {
    if (recs[k].deleted == '*') continue;
    parts[text_of(recs[k].path, 79)].push_back(static_cast<long>(k));
    first.emplace(key_of(recs[k]), static_cast<long>(k));
  }
  for (const auto& [path, want] : parts) {
    ASSERT_EQ(want, read_part(fd, path).slots)
        << how << ": part of " << path.size() << " characters " << path;
  }
  for (const auto& [key, slot] : first) {
    FILE_ZAP want = want_of(key), got;
    ASSERT_EQ(1, find(fd, &got, &want, 175)) << how << ": " << std::get<0>(key);
    ASSERT_TRUE(same_bytes(recs[static_cast<size_t>(slot)], got)) << how;
  }
  FILE_ZAP absent = want_of({"\\A", "F1", "DOC"}), got;
  EXPECT_EQ(0, find(fd, &got, &absent, 175)) << how;
}

TEST_F(OpenPass, IndexIsWhatAFullScanFindsWithEitherVectorWidth) {
  std::mt19937 rng(12);
  auto recs = shaped_catalog(rng, 40000); // over two of the pass's windows
  write_records(base, recs, "torn");
  bool had_avx2 = idx_open_avx2;
  for (bool avx2 : {true, false}) {
    if (avx2 && !had_avx2) continue; // the processor lacks it
    idx_open_avx2 = avx2;
    open_base();
    expect_index_matches(recs, avx2 ? "AVX2" : "SSE2");
    closef(fd);
    fd = -1;
    if (HasFatalFailure()) break;
  }
  idx_open_avx2 = had_avx2;
}

// What a pass hands over, gathered.
struct GATHERED {
  std::string bytes;
  int runs = 0;
  int cut_fd = -1; // when set, the file is cut short at the first run
};

void gather(void* ctx, const unsigned char* stored, long n) {
  auto* g = static_cast<GATHERED*>(ctx);
  g->runs++;
  if (g->cut_fd >= 0) {
    EXPECT_EQ(0, ftruncate(g->cut_fd, 0));
    g->cut_fd = -1;
    volatile unsigned char last = stored[n * 175 - 1]; // a mapped window faults here
    (void)last;
  }
  g->bytes.append(reinterpret_cast<const char*>(stored), static_cast<size_t>(n) * 175);
}

void on_bus_elsewhere(int) {}

TEST_F(OpenPass, PassHandsOverTheFileMappedOrRead) {
  std::mt19937 rng(5);
  write_records(base, shaped_catalog(rng, 40000), "torn");
  open_base();
  std::string file = read_file(base);
  for (bool mapped : {true, false}) {
    GATHERED g;
    ASSERT_EQ(1, pass_records(cat_file(fd), gather, &g, mapped)) << mapped;
    EXPECT_EQ(file.substr(0, file.size() / 175 * 175), g.bytes) << mapped;
    EXPECT_GT(g.runs, 1) << mapped;
  }
}

TEST_F(OpenPass, FileCutShortUnderThePassFailsItAsAReadError) {
  struct sigaction elsewhere {
  }, was{};
  elsewhere.sa_handler = on_bus_elsewhere;
  sigaction(SIGBUS, &elsewhere, &was);
  std::mt19937 rng(6);
  for (bool mapped : {true, false}) {
    write_records(base, shaped_catalog(rng, 40000));
    open_base();
    GATHERED g;
    g.cut_fd = fd;
    errno = 0;
    EXPECT_EQ(0, pass_records(cat_file(fd), gather, &g, mapped)) << mapped;
    EXPECT_EQ(EIO, errno) << mapped;
    struct sigaction now {};
    sigaction(SIGBUS, nullptr, &now);
    EXPECT_EQ(on_bus_elsewhere, now.sa_handler) << "the program's own handler is back";
    closef(fd);
    fd = -1;
  }
  sigaction(SIGBUS, &was, nullptr);
}

} // namespace
