// The listing of archives made here by the archivers themselves, member by member against what
// lsar lists (names, sizes, dates, directories), their self-extracting forms and a spanned
// zip's first part, archives inside archives down to the bound, and hostile archives made as
// named byte patches of good ones: each ends its listing with what it could read, marked
// damaged, and never takes the program down.
#include "archive_fixtures.h"
#include "diskette/archive_bytes.h"
#include "diskette/archive_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

namespace {

struct ArchiveListing : ::testing::Test {
  TempDir dir;
  std::string src = make_sources(dir.path.string());
  std::string file(const std::string& name) { return dir.file(name); }
  // Writes bytes as a file and lists it.
  ARCHIVE_LISTING listed_bytes(const std::string& bytes, bool deep = false) {
    ARCHIVE_LISTING l;
    EXPECT_EQ(archive_list(bytes, deep, &l), 1);
    return l;
  }
};

// ---- Hostile archives, each a good one with a named patch ------------------------------------

std::string patched(std::string bytes, size_t at, const std::string& with) {
  if (at + with.size() > bytes.size()) bytes.resize(at + with.size());
  bytes.replace(at, with.size(), with);
  return bytes;
}

std::string le32s(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

struct WRITER {
  const char* what;
  const char* file;
  const char* cmd; // run in the source folder; the archive goes to ../file (none: made before)
  ARCHIVE_KIND kind;
  const char* lsar_reads = nullptr; // what lsar is shown when it cannot read file itself
};

const WRITER WRITERS[] = {
    {"zip", "OUT.ZIP", "zip -q -r -X ../OUT.ZIP README.TXT SETUP.EXE DATA", ARCHIVE_ZIP},
    {"zip, stored", "STORE.ZIP", "zip -q -0 -r ../STORE.ZIP README.TXT DATA", ARCHIVE_ZIP},
    {"arj", "OUT.ARJ", "arj a -r ../OUT.ARJ README.TXT SETUP.EXE DATA/LEVEL1.DAT", ARCHIVE_ARJ},
    {"arj, stored", "STORE.ARJ", "arj a -m0 ../STORE.ARJ README.TXT SETUP.EXE", ARCHIVE_ARJ},
    {"arc", "OUT.ARC", "arc a ../OUT.ARC README.TXT SETUP.EXE", ARCHIVE_ARC},
    {"lha", "OUT.LZH", "lha a ../OUT.LZH README.TXT SETUP.EXE DATA/LEVEL1.DAT", ARCHIVE_LHA},
    {"7z", "OUT.7Z", "7z a -bd ../OUT.7Z README.TXT SETUP.EXE DATA", ARCHIVE_7Z},
    {"gcab", "OUT.CAB", "gcab -c ../OUT.CAB README.TXT SETUP.EXE", ARCHIVE_CAB},
    {"zipfile", "PY.ZIP",
     "python3 -c 'import zipfile\nz=zipfile.ZipFile(\"../PY.ZIP\",\"w\",zipfile.ZIP_DEFLATED)\n"
     "for n in (\"README.TXT\",\"DATA/LEVEL1.DAT\"): z.write(n)\nz.close()'",
     ARCHIVE_ZIP},
    {"tarfile", "PY.TAR",
     "python3 -c 'import tarfile\nt=tarfile.open(\"../PY.TAR\",\"w\")\n"
     "for n in (\"README.TXT\",\"DATA\"): t.add(n)\nt.close()'",
     ARCHIVE_TAR},
    {"arj -je", "ARJSFX", "arj a -je ../ARJSFX README.TXT SETUP.EXE", ARCHIVE_ARJ},
    // No Debian tool makes an LHA program: one is an LZH behind a DOS program's code.
    {"lha behind a program", "LHASFX",
     "(printf 'MZ'; head -c 3000 /dev/zero; cat ../OUT.LZH) > ../LHASFX", ARCHIVE_LHA, "OUT.LZH"},
    // RAR: no Debian tool writes one, so rar_writer.py does, from the format's layout; its
    // self-extracting form is the archive behind a DOS program's code, as for LHA.
    {"rar 1.5-4.x, stored", "OUT.RAR", nullptr, ARCHIVE_RAR},
    {"rar 5, stored", "NEW.RAR", nullptr, ARCHIVE_RAR},
    {"rar 5, Unix times", "UNIX.RAR", nullptr, ARCHIVE_RAR},
    {"rar behind a program", "RARSFX",
     "(printf 'MZ'; head -c 9000 /dev/zero; cat ../OUT.RAR) > ../RARSFX", ARCHIVE_RAR, "OUT.RAR"},
    {"rar 5 behind a program", "RAR5SFX",
     "(printf 'MZ'; head -c 9000 /dev/zero; cat ../NEW.RAR) > ../RAR5SFX", ARCHIVE_RAR, "NEW.RAR"},
    {"zip -A", "ZIPSFX",
     "zip -q ../Z.ZIP README.TXT SETUP.EXE && cat /usr/bin/unzipsfx ../Z.ZIP > ../ZIPSFX && "
     "zip -q -A ../ZIPSFX",
     ARCHIVE_ZIP, "Z.ZIP"}, // the zip before its program was put in front
};

// The RAR archives the rows above list, written as the archivers lay them out.
std::string rar_writers() {
  const std::string names = "README.TXT SETUP.EXE DATA";
  return rar_command("4", "../OUT.RAR", names) + " && " + rar_command("5", "../NEW.RAR", names) +
         " && " + rar_command("5 --unix-time", "../UNIX.RAR", names);
}

// The RAR fixtures are archives another reader takes for RAR and finds sound, member by member
// (the headers' and the data's CRCs).
TEST_F(ArchiveListing, TheRarFixturesAreSoundToAnotherReader) {
  in_folder(src, rar_writers());
  for (const char* f : {"OUT.RAR", "NEW.RAR", "UNIX.RAR"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(lsar_format(file(f)), std::string(f) == "OUT.RAR" ? "RAR" : "RAR 5");
    EXPECT_TRUE(lsar_tests_sound(file(f)));
    EXPECT_EQ(lsar_lines(file(f)).size(), 4u);
  }
}

TEST_F(ArchiveListing, EachWritersArchiveListsAsLsarListsIt) {
  in_folder(src, rar_writers());
  for (const WRITER& w : WRITERS) {
    SCOPED_TRACE(w.what);
    if (w.cmd) in_folder(src, w.cmd);
    ARCHIVE_LISTING l = listed(file(w.file));
    EXPECT_EQ(l.kind, w.kind);
    EXPECT_FALSE(l.damaged);
    EXPECT_EQ(listing_lines(l), lsar_lines(file(w.lsar_reads ? w.lsar_reads : w.file)));
    EXPECT_FALSE(l.members.empty());
  }
}

TEST_F(ArchiveListing, ArjKeepsItsCommentAndDirectoriesAndArcItsMethods) {
  in_folder(src, "printf 'A box of tools\\n' > ../c.txt && arj a -r -z../c.txt ../C.ARJ "
                 "README.TXT DATA/LEVEL1.DAT");
  ARCHIVE_LISTING l = listed(file("C.ARJ"));
  EXPECT_EQ(l.comment.substr(0, 14), "A box of tools");
  ASSERT_EQ(l.members.size(), 2u);
  EXPECT_EQ(l.members[1].name, "DATA/LEVEL1.DAT");
  EXPECT_EQ(l.members[1].size, 5000u);
}

// No Debian tool writes PAK: its extended records are put after an ARC's end mark here, as
// PAK lays them out (the remark of the archive, the folder of the second file, the end).
TEST_F(ArchiveListing, PaksExtendedRecordsGiveTheRemarkAndTheFolders) {
  in_folder(src, "arc a ../P.ARC README.TXT SETUP.EXE");
  std::string arc = read_file(file("P.ARC"));
  ASSERT_EQ(arc.substr(arc.size() - 2), std::string("\x1a\0", 2));
  std::string ext = std::string("\xfe\x01\0\0", 4) + le32s(10) + std::string("A remark.\0", 10) +
                    std::string("\xfe\x02\x02\0", 4) + le32s(6) + std::string("TOOLS\0", 6) +
                    std::string("\xfe\0", 2);
  ARCHIVE_LISTING l = listed_bytes(arc + ext);
  EXPECT_EQ(l.kind, ARCHIVE_PAK);
  EXPECT_FALSE(l.damaged);
  EXPECT_EQ(l.comment, "A remark.");
  ASSERT_EQ(l.members.size(), 2u);
  EXPECT_EQ(l.members[0].name, "README.TXT");
  EXPECT_EQ(l.members[1].name, "TOOLS/SETUP.EXE");
  ARCHIVE_LISTING cut = listed_bytes(arc + ext.substr(0, 12));
  EXPECT_TRUE(cut.damaged);
  EXPECT_EQ(cut.members.size(), 2u);
}

TEST_F(ArchiveListing, TheFirstDiskOfASpannedZipListsWhatItHolds) {
  in_folder(src, "head -c 150000 /dev/urandom > BIG.BIN && zip -q -s 64k ../SPAN.ZIP "
                 "README.TXT BIG.BIN SETUP.EXE");
  ARCHIVE_LISTING l = listed(file("SPAN.z01"));
  EXPECT_EQ(l.kind, ARCHIVE_ZIP);
  ASSERT_GE(l.members.size(), 2u);
  EXPECT_EQ(l.members[0].name, "README.TXT");
  EXPECT_EQ(l.members[1].name, "BIG.BIN");
  EXPECT_EQ(l.members[1].size, 150000u);
  EXPECT_TRUE(l.damaged); // the rest is on the next diskette
}

TEST_F(ArchiveListing, ABareFileAndAProgramAreNoArchives) {
  for (const char* f : {"README.TXT", "SETUP.EXE"}) {
    ARCHIVE_LISTING l;
    EXPECT_EQ(archive_list(read_file(src + "/" + f), true, &l), 0) << f;
  }
  ARCHIVE_LISTING l;
  EXPECT_EQ(archive_list(read_file("/usr/bin/unzipsfx"), true, &l), 0);
}

// A tar is told by its first header's checksum, the unsigned sum or the signed one that Sun's
// and NeXT's tars wrote (different for a name in code page 866), and never by the ustar mark
// alone.
TEST_F(ArchiveListing, ATarIsToldByItsHeadersChecksum) {
  in_folder(
      src,
      "python3 -c 'import "
      "tarfile\nt=tarfile.open(\"../CP.TAR\",\"w\",format=tarfile.GNU_FORMAT,encoding=\"cp866\")\n"
      "t.add(\"README.TXT\", arcname=\"\\u041f\\u0420\\u0418.TXT\")\nt.close()'");
  std::string good = read_file(file("CP.TAR"));
  long sum = 0; // signed, the checksum's own field as blanks
  for (size_t i = 0; i < 512; i++)
    sum += i >= 148 && i < 156 ? ' ' : static_cast<signed char>(good[i]);
  char field[9];
  std::snprintf(field, sizeof field, "%06lo%c ", sum, '\0');
  ASSERT_NE(good.substr(148, 8), std::string(field, 8)); // the two sums differ
  struct CASE {
    const char* what;
    std::string bytes;
    int listed;
  } cases[] = {
      {"unsigned sum", good, 1},
      {"signed sum", patched(good, 148, std::string(field, 8)), 1},
      {"wrong sum", patched(good, 148, "0000001"), 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.bytes.substr(257, 5), "ustar");
    ARCHIVE_LISTING l;
    ASSERT_EQ(archive_list(c.bytes, true, &l), c.listed);
    if (c.listed) {
      EXPECT_EQ(l.kind, ARCHIVE_TAR);
      ASSERT_EQ(l.members.size(), 1u);
      EXPECT_EQ(l.members[0].name, "\x8F\x90\x88.TXT");
      EXPECT_FALSE(l.damaged);
    }
  }
}

// Archives inside archives: a zip in a zip, a stored zip in an ARJ, and ten levels of zips, of
// which four are listed.
TEST_F(ArchiveListing, ArchivesInsideArchivesAreListedDownToFourLevels) {
  in_folder(src, "zip -q ../IN.ZIP README.TXT && arj a -m0 ../IN.ARJ SETUP.EXE && cd .. && "
                 "zip -q OUTER.ZIP IN.ZIP IN.ARJ && arj a -m0 HOLD.ARJ IN.ZIP");
  ARCHIVE_LISTING outer = listed(file("OUTER.ZIP"), true);
  ASSERT_EQ(outer.members.size(), 2u);
  ASSERT_GE(outer.members[0].inner, 0);
  ASSERT_GE(outer.members[1].inner, 0);
  EXPECT_EQ(outer.inner[outer.members[0].inner].members.at(0).name, "README.TXT");
  EXPECT_EQ(outer.inner[outer.members[1].inner].kind, ARCHIVE_ARJ);
  EXPECT_EQ(outer.inner[outer.members[1].inner].members.at(0).name, "SETUP.EXE");
  in_folder(dir.path.string(), rar_command("4", "HOLD4.RAR", "IN.ZIP") + " && " +
                                   rar_command("5", "HOLD5.RAR", "IN.ZIP"));
  for (const char* f : {"HOLD4.RAR", "HOLD5.RAR"}) {
    ARCHIVE_LISTING rar = listed(file(f), true);
    ASSERT_EQ(rar.members.size(), 1u) << f;
    ASSERT_GE(rar.members[0].inner, 0) << f;
    EXPECT_EQ(rar.inner[0].members.at(0).name, "README.TXT") << f;
  }
  ARCHIVE_LISTING hold = listed(file("HOLD.ARJ"), true);
  ASSERT_GE(hold.members.at(0).inner, 0);
  EXPECT_EQ(hold.inner[0].members.at(0).name, "README.TXT");
  EXPECT_EQ(listed(file("OUTER.ZIP"), false).inner.size(), 0u); // not deep: the directory only

  shell("cd " + shq(dir.path.string()) +
        " && cp src/README.TXT L0 && for i in 1 2 3 4 5 6 7 8 "
        "9 10; do zip -q L$i.ZIP L$((i-1))*; done");
  ARCHIVE_LISTING l = listed(file("L10.ZIP"), true);
  int levels = 1;
  const ARCHIVE_LISTING* at = &l;
  while (!at->members.empty() && at->members[0].inner >= 0) at = &at->inner[0], levels++;
  EXPECT_EQ(levels, ARCHIVE_LEVELS);
  EXPECT_EQ(at->members.at(0).name, "L6.ZIP");
}

// The ARJ file header of the member named name: where its mark lies.
size_t arj_header_of(const std::string& bytes, const std::string& name) {
  size_t at = bytes.find(name + '\0');
  while (at != std::string::npos && at > 0) {
    size_t mark = bytes.rfind("\x60\xEA", at);
    if (mark != std::string::npos) return mark;
    break;
  }
  return std::string::npos;
}

// Rewrites the CRC of the ARJ header at mark after a patch of its basic header.
std::string arj_recrc(std::string b, size_t mark) {
  size_t size = static_cast<unsigned char>(b[mark + 2]) | static_cast<unsigned char>(b[mark + 3])
                                                              << 8;
  uint32_t crc = crc32_of(reinterpret_cast<const unsigned char*>(b.data()) + mark + 4, size);
  return patched(b, mark + 4 + size, le32s(crc));
}

TEST_F(ArchiveListing, HostileOwnFormatArchivesEndTheirListingDamaged) {
  in_folder(src, "arj a -m0 ../H.ARJ README.TXT SETUP.EXE && arc a ../H.ARC README.TXT SETUP.EXE");
  std::string arj = read_file(file("H.ARJ")), arc = read_file(file("H.ARC"));
  size_t second = arj_header_of(arj, "SETUP.EXE"), first = arj_header_of(arj, "README.TXT");
  ASSERT_NE(second, std::string::npos);
  size_t arc_second = arc.find("SETUP.EXE") - 2;
  struct CASE {
    const char* what;
    std::string bytes;
    size_t listed; // members listed before the damage
  } cases[] = {
      {"ARJ: the first file's packed size runs past the end",
       arj_recrc(patched(arj, first + 4 + 12, le32s(0x7FFFFFF0)), first), 1},
      {"ARJ: the packed size wraps round to lead back",
       arj_recrc(patched(arj, first + 4 + 12, le32s(0xFFFFFFFF)), first), 1},
      {"ARJ: a header's CRC is wrong", patched(arj, second + 10, "\x7F"), 1},
      {"ARJ: a header's size that its CRC does not bear out", patched(arj, second + 2, "\xF0\x09"),
       1},
      {"ARJ: cut inside the second header", arj.substr(0, second + 20), 1},
      {"ARJ: the end mark is missing", arj.substr(0, arj.size() - 4), 2},
      {"ARC: the first packed size runs past the end", patched(arc, 15, le32s(0x7FFFFFF0)), 1},
      {"ARC: an unknown method", patched(arc, arc_second + 1, "\x63"), 1},
      {"ARC: cut inside the second header", arc.substr(0, arc_second + 10), 1},
      {"ARC: a directory that holds itself", patched(arc, 1, "\x1E"), 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ARCHIVE_LISTING l = listed_bytes(c.bytes);
    EXPECT_TRUE(l.damaged);
    EXPECT_EQ(l.members.size(), c.listed);
    if (!l.members.empty()) {
      EXPECT_EQ(l.members[0].name, "README.TXT");
    }
  }
}

// RAR archives (1.5-4.x and 5) broken after their first member: a header whose CRC is wrong,
// cut inside a header, and cut inside the second member's data.
TEST_F(ArchiveListing, HostileRarsEndTheirListingDamaged) {
  in_folder(src, rar_command("4", "../H4.RAR", "README.TXT SETUP.EXE") + " && " +
                     rar_command("5", "../H5.RAR", "README.TXT SETUP.EXE"));
  for (const char* f : {"H4.RAR", "H5.RAR"}) {
    std::string rar = read_file(file(f));
    size_t second = rar.find("SETUP.EXE");
    ASSERT_NE(second, std::string::npos);
    struct CASE {
      const char* what;
      std::string bytes;
    } cases[] = {
        {"a header's CRC is wrong", patched(rar, second + 4, "Q")},
        {"cut inside the second header", rar.substr(0, second + 3)},
        {"cut inside the second member", rar.substr(0, second + 100)},
    };
    for (const CASE& c : cases) {
      SCOPED_TRACE(std::string(f) + ": " + c.what);
      ARCHIVE_LISTING l = listed_bytes(c.bytes);
      EXPECT_EQ(l.kind, ARCHIVE_RAR);
      EXPECT_TRUE(l.damaged);
      ASSERT_GE(l.members.size(), 1u);
      EXPECT_EQ(l.members[0].name, "README.TXT");
      if (std::string(c.what) != "cut inside the second member") {
        EXPECT_EQ(l.members.size(), 1u);
      }
    }
  }
}

// A zip whose name runs to 10,000 bytes, one of 100,000 members, one whose directory points
// past its end, and one whose central directory entry points back at itself.
TEST_F(ArchiveListing, HostileZipsAreBoundedAndNeverCrashThePanelProcess) {
  shell("cd " + shq(dir.path.string()) +
        " && python3 -c 'import zipfile\n"
        "z=zipfile.ZipFile(\"LONG.ZIP\",\"w\"); z.writestr(\"N\"*10000, b\"x\"); z.close()\n"
        "z=zipfile.ZipFile(\"MANY.ZIP\",\"w\")\n"
        "for i in range(100000): z.writestr(\"F%d\" % i, b\"\")\n"
        "z.close()'");
  ARCHIVE_LISTING l = listed(file("LONG.ZIP"));
  ASSERT_EQ(l.members.size(), 1u);
  EXPECT_EQ(l.members[0].name, std::string(ARCHIVE_NAME_BYTES, 'N'));
  ARCHIVE_LISTING many = listed(file("MANY.ZIP"));
  EXPECT_EQ(many.members.size(), ARCHIVE_MEMBERS);
  EXPECT_TRUE(many.damaged);

  in_folder(src, "zip -q ../Z.ZIP README.TXT SETUP.EXE");
  std::string zip = read_file(file("Z.ZIP"));
  size_t end = zip.rfind("PK\5\6"), central = zip.find("PK\1\2");
  ARCHIVE_LISTING a;
  int r = archive_list(patched(zip, end + 16, le32s(0x7FFFFFF0)), false, &a);
  EXPECT_GE(r, 0); // listed as a damaged archive, or not taken for one: never a crash
  r = archive_list(patched(zip, central + 42, le32s(static_cast<uint32_t>(central))), false, &a);
  EXPECT_GE(r, 0);
}

TEST(ArchiveNames, NamesAreMadeTheListingsForm) {
  struct {
    const char* stored;
    const char* listed;
  } cases[] = {
      {"GAMES\\DOOM\\DOOM.EXE", "GAMES/DOOM/DOOM.EXE"},
      {"/abs/./x.txt", "abs/x.txt"},
      {"../../etc/passwd", "__/__/etc/passwd"},
      {"dir/", "dir"},
      {"tab\there", "tab_here"},
  };
  for (const auto& c : cases) EXPECT_EQ(member_name(c.stored), c.listed) << c.stored;
}

TEST(ArchiveEncoding, WhatTheChildSaysIsCheckedAsItIsRead) {
  ARCHIVE_LISTING l;
  l.kind = ARCHIVE_ZIP;
  l.members.push_back({"A.TXT", 5, 0x1234, 0x5678, false, false, 0, 0});
  l.inner.emplace_back();
  l.inner[0].kind = ARCHIVE_ARJ;
  l.inner[0].members.push_back({"B.TXT", 7, 1, 2, false, false, 0, -1});
  std::string enc;
  archive_encode(l, &enc);
  ARCHIVE_LISTING back;
  size_t at = 0;
  ASSERT_TRUE(archive_decode(enc, &at, &back));
  EXPECT_EQ(at, enc.size());
  EXPECT_EQ(back.inner.at(0).members.at(0).name, "B.TXT");
  for (size_t cut = 0; cut < enc.size(); cut++) {
    ARCHIVE_LISTING part;
    size_t from = 0;
    EXPECT_FALSE(archive_decode(enc.substr(0, cut), &from, &part)) << cut;
  }
  l.members[0].inner = 1; // a listing past those it sends
  std::string bad;
  archive_encode(l, &bad);
  size_t from = 0;
  EXPECT_FALSE(archive_decode(bad, &from, &back));
}

} // namespace

namespace {

int crash_work(int, const std::string&, int, int, std::string*) {
  std::abort();
}
int echo_work(int job, const std::string& input, int, int, std::string* out) {
  *out = input + std::to_string(job);
  return 0;
}
// The serving child: a job that crashes it (or says too much) fails alone, and the next
// job gets a fresh child; the child holds none of the program's descriptors (a lock taken on
// one goes when the program lets it go).
TEST(ArchiveServer, AFailedJobEndsTheChildAndTheNextOneStartsAnother) {
  std::string out;
  EXPECT_EQ(server_run(echo_work, 7, "abc", 0, 1, 100, &out), 0);
  EXPECT_EQ(out, "abc7");
  EXPECT_EQ(server_run(crash_work, 0, "x", 0, 1, 100, &out), -1);
  EXPECT_EQ(server_run(echo_work, 8, "def", 0, 1, 100, &out), 0);
  EXPECT_EQ(out, "def8");
  EXPECT_EQ(server_run(echo_work, 8, std::string(200, 'x'), 0, 1, 100, &out), -1) << "too long";
  EXPECT_EQ(server_run(echo_work, 9, "ghi", 0, 1, 100, &out), 0);
  EXPECT_EQ(out, "ghi9");
}

// Two jobs handed over at once, to two children: each gives back its own output, one that
// crashes leaves the other's, a third job waits for a free slot, and server_run takes the slot
// left free while the other still works.
TEST(ArchiveServer, JobsHandedOverAtOnceComeBackEachToItsSlot) {
  std::string out;
  ASSERT_EQ(server_send(0, echo_work, 1, "one", 0, 1, 100), 0);
  ASSERT_EQ(server_send(1, echo_work, 2, "two", 0, 1, 100), 1);
  EXPECT_EQ(server_send(-1, echo_work, 3, "three", 0, 1, 100), -1) << "no slot is free";
  EXPECT_EQ(server_take(1, &out), 0);
  EXPECT_EQ(out, "two2");
  EXPECT_EQ(server_run(echo_work, 4, "four", 0, 1, 100, &out), 0);
  EXPECT_EQ(out, "four4");
  EXPECT_EQ(server_take(0, &out), 0);
  EXPECT_EQ(out, "one1");
  EXPECT_EQ(server_take(0, &out), -1) << "taken already";

  ASSERT_EQ(server_send(0, crash_work, 0, "x", 0, 1, 100), 0);
  ASSERT_EQ(server_send(1, echo_work, 5, "five", 0, 1, 100), 1);
  EXPECT_EQ(server_take(0, &out), -1);
  EXPECT_EQ(server_take(1, &out), 0);
  EXPECT_EQ(out, "five5");
}

TEST(ArchiveServer, TheChildKeepsNoLockOfTheProgram) {
  TempDir dir;
  std::string f = dir.file("locked");
  std::ofstream(f) << "x";
  int fd = open(f.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  std::string out;
  // A fresh child, forked while the lock is held.
  server_run(crash_work, 0, "x", 0, 1, 100, &out);
  ASSERT_EQ(server_run(echo_work, 1, "a", 0, 1, 100, &out), 0);
  close(fd);
  int again = open(f.c_str(), O_RDWR);
  EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0) << "the child still holds the lock";
  close(again);
}

} // namespace
