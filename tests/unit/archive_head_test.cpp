// A member's first bytes read from the archive's own bytes, against libarchive's reading of the
// same member, for the archivers' methods over varied contents; and archives inside archives
// told through those first bytes, down to what a damaged member leaves.
#include "archive_fixtures.h"
#include "diskette/archive_head.h"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// What the listing reads of a member: the bytes that tell every kind, and one more.
constexpr size_t WANT = ARCHIVE_KIND_HEAD + 1;

struct ArchiveHead : ::testing::Test {
  TempDir dir;
  std::string src = make_sources(dir.path.string());
  std::string file(const std::string& name) { return dir.file(name); }

  // Files of the contents that decode differently: noise, a repeated phrase, zeros, few letters,
  // of sizes from under the head to more than one block of codes.
  void make_mixed() {
    std::string folder = dir.path.string() + "/mixed";
    shell("mkdir -p " + shq(folder));
    uint32_t seed = 7;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
    const long sizes[] = {300, 1000, 5000, 40000, 200000};
    for (int i = 0; i < 20; i++) {
      long n = sizes[i % 5];
      std::string d;
      for (long k = 0; k < n; k++) {
        switch (i % 4) {
        case 0: d.push_back(static_cast<char>(next() >> 16)); break;
        case 1: d.push_back("archive of diskettes "[k % 21]); break;
        case 2: d.push_back('\0'); break;
        default: d.push_back("abcdefgh \n"[(next() >> 16) % 10]); break;
        }
      }
      std::ofstream(folder + "/F" + std::to_string(i) + ".BIN", std::ios::binary) << d;
    }
  }
};

// Each member's head, or the whole member when it is no longer: the own reading either declines
// or gives exactly what libarchive gives; how many it gave.
int compare_heads(const std::string& bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  archive_read_support_format_lha(a);
  EXPECT_EQ(archive_read_open_memory(a, bytes.data(), bytes.size()), ARCHIVE_OK);
  ZIP_HEADS heads;
  bool zip = zip_heads_open(p, bytes.size(), &heads);
  int own = 0;
  archive_entry* e;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    size_t want = std::min(static_cast<size_t>(archive_entry_size(e)), WANT);
    size_t data_at = static_cast<size_t>(archive_filter_bytes(a, 0));
    size_t header_at = static_cast<size_t>(archive_read_header_position(a));
    std::string mine;
    bool got = zip ? zip_member_head(p, bytes.size(), &heads, data_at, want, &mine)
                   : lha_member_head(p, bytes.size(), header_at, data_at, want, &mine);
    std::string theirs;
    char buf[WANT];
    la_ssize_t n;
    while (theirs.size() < want && (n = archive_read_data(a, buf, want - theirs.size())) > 0)
      theirs.append(buf, static_cast<size_t>(n));
    if (!got) continue;
    own++;
    EXPECT_EQ(mine, theirs) << archive_entry_pathname(e);
  }
  archive_read_free(a);
  return own;
}

TEST_F(ArchiveHead, FirstBytesAreLibarchivesForEveryMethod) {
  make_mixed();
  struct CASE {
    const char* what;
    const char* cmd; // in the folder of mixed files, the archive to ../OUT
  } cases[] = {
      {"zip, deflated", "zip -q ../OUT.X F*.BIN"},  {"zip -9", "zip -q -9 ../OUT.X F*.BIN"},
      {"zip, stored", "zip -q -0 ../OUT.X F*.BIN"}, {"lha -lh5-", "lha ao5q ../OUT.X F*.BIN"},
      {"lha -lh6-", "lha ao6q ../OUT.X F*.BIN"},    {"lha -lh7-", "lha ao7q ../OUT.X F*.BIN"},
      {"lha stored", "lha azq ../OUT.X F*.BIN"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    shell("rm -f " + shq(file("OUT.X")));
    in_folder(dir.path.string() + "/mixed", c.cmd);
    // The noise stays stored in every method; the rest is packed, and all of it read here.
    EXPECT_EQ(compare_heads(read_file(file("OUT.X"))), 20);
  }
}

// An archive inside each kind whose head is read here: a zip in a packed LHA, an LHA in a
// deflated zip, a zip in a stored zip; a text member is none.
TEST_F(ArchiveHead, ArchivesInsideArchivesAreToldByTheirFirstBytes) {
  in_folder(src, "zip -q ../IN.ZIP README.TXT SETUP.EXE && lha aq ../IN.LZH README.TXT SETUP.EXE "
                 "&& cd .. && lha aq OUTER.LZH IN.ZIP src/README.TXT && "
                 "zip -q -9 OUTER.ZIP IN.LZH src/SETUP.EXE && zip -q -0 STORED.ZIP IN.ZIP");
  struct CASE {
    const char* file;
    size_t members;
    std::vector<int> inner; // for each member, whether it is listed as an archive
  } cases[] = {
      {"OUTER.LZH", 2, {1, 0}},
      {"OUTER.ZIP", 2, {1, 0}},
      {"STORED.ZIP", 1, {1}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.file);
    ARCHIVE_LISTING l = listed(file(c.file), true);
    ASSERT_EQ(l.members.size(), c.members);
    for (size_t i = 0; i < c.members; i++) {
      EXPECT_EQ(l.members[i].inner >= 0, c.inner[i] == 1) << l.members[i].name;
      if (l.members[i].inner >= 0) {
        EXPECT_EQ(l.inner[static_cast<size_t>(l.members[i].inner)].members.at(0).name,
                  "README.TXT");
      }
    }
  }
}

// The archives told only from more than a few first bytes, in each kind of archive whose members
// the listing looks into: a tar of Python's tarfile and one of GNU tar's v7 form (no mark, only
// its header's checksum), an ARJ whose comment makes its main header 1,800 bytes long, and a
// zip, each listed as lsar lists it; text members and 512-byte members that are a tar header
// with a wrong checksum are none.
TEST_F(ArchiveHead, ArchivesToldFromAWholeHeaderAreListedInsideEveryKind) {
  in_folder(src,
            "python3 -c 'import tarfile\nt=tarfile.open(\"../IN.TAR\",\"w\")\n"
            "for n in (\"README.TXT\",\"DATA\"): t.add(n)\nt.close()' && "
            "tar --format=v7 -cf ../V7.TAR SETUP.EXE DATA/LEVEL1.DAT && "
            "zip -q ../IN.ZIP README.TXT && "
            "(for i in $(seq 30); do echo \"Call the Diskette Den BBS, line $i\"; done) > ../c && "
            "arj a -z../c ../LONG.ARJ README.TXT && "
            "head -c 100 README.TXT > ../SHORT.TXT && cp README.TXT ../TEXT.TXT && "
            "(printf Q; tail -c +2 ../IN.TAR | head -c 511) > ../USTAR.BIN && "
            "(printf Q; tail -c +2 ../V7.TAR | head -c 511) > ../V7.BIN");
  const std::vector<std::string> archives = {"IN.TAR", "V7.TAR", "IN.ZIP", "LONG.ARJ"};
  const std::vector<std::string> plain = {"SHORT.TXT", "TEXT.TXT", "USTAR.BIN", "V7.BIN"};
  ASSERT_EQ(read_file(file("USTAR.BIN")).size(), 512u);
  ASSERT_GT(static_cast<unsigned char>(read_file(file("LONG.ARJ"))[3]), 2); // over 512 bytes
  std::string all;
  for (const auto* names : {&archives, &plain})
    for (const std::string& n : *names) all += " " + n;
  struct CASE {
    const char* what;
    const char* file;
    const char* cmd; // in the folder of the files above
  } cases[] = {
      {"zip, deflated", "DEFL.ZIP", "zip -q -9 DEFL.ZIP"},
      {"zip, stored", "STORED.ZIP", "zip -q -0 STORED.ZIP"},
      {"lha -lh5-", "LH5.LZH", "lha aq LH5.LZH"},
      {"lha stored", "LH0.LZH", "lha azq LH0.LZH"},
      {"tar", "HOLD.TAR", "tar -cf HOLD.TAR"},
      {"arj, stored", "HOLD.ARJ", "arj a -m0 HOLD.ARJ"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    in_folder(dir.path.string(), c.cmd + all);
    ARCHIVE_LISTING l = listed(file(c.file), true);
    EXPECT_FALSE(l.damaged);
    ASSERT_EQ(l.members.size(), archives.size() + plain.size());
    for (const ARCHIVE_MEMBER& m : l.members) {
      bool archive = std::find(archives.begin(), archives.end(), m.name) != archives.end();
      EXPECT_EQ(m.inner >= 0, archive) << m.name;
      if (m.inner >= 0) {
        EXPECT_EQ(listing_lines(l.inner[static_cast<size_t>(m.inner)]), lsar_lines(file(m.name)))
            << m.name;
      }
    }
  }
}

// Damaged bytes anywhere in the first members' headers and data: listed as far as they go,
// never taken for an archive inside.
TEST_F(ArchiveHead, DamagedMembersAreNoArchivesInside) {
  in_folder(src, "lha aq ../D.LZH README.TXT SETUP.EXE && zip -q ../D.ZIP README.TXT SETUP.EXE");
  for (const char* name : {"D.LZH", "D.ZIP"}) {
    SCOPED_TRACE(name);
    std::string good = read_file(file(name));
    for (size_t at = 30; at < std::min<size_t>(good.size(), 400); at += 7) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ 0x5A);
      ARCHIVE_LISTING l;
      if (archive_list(bad, true, &l) != 1) continue;
      EXPECT_LE(l.members.size(), 2u);
      EXPECT_TRUE(l.inner.empty());
    }
  }
}

} // namespace
