// tavorn-fbd html and report run as users run them, on a small catalog loaded from CSV: what
// the pages hold (escaped, in UTF-8, sub-parts first, archives leading to their members), that
// every page passes tidy, that a second run replaces the site whole and a foreign folder is
// left alone, and the printed inventory against pages written out by hand.
#include "catalog_fixture.h"
#include "fat_images.h"
#include "fbd_run.h"
#include "site_catalog.h"

#include <filesystem>
#include <sys/stat.h>

#ifdef TAVORN_FBD_BIN

namespace {

namespace fs = std::filesystem;

struct SiteTest : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    write_site_catalog_csv("c.csv");
    ASSERT_EQ(run_fbd("load c.csv BASE.FBD").status, 0);
  }
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(SiteTest, PagesShowTheCatalogEscapedInUtf8) {
  RUN r = run_fbd("html BASE.FBD site --title 'Club <library> & co'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string index = read_file("site/index.html");
  EXPECT_TRUE(has(index, "<h1>Club &lt;library&gt; &amp; co</h1>")) << index;
  for (const char* row : {"<tr><th>Parts<td class=\"n\">2", "<tr><th>Boxes<td class=\"n\">2",
                          "<tr><th>Diskettes<td class=\"n\">3", "<tr><th>Files<td class=\"n\">8",
                          "<tr><th>Bytes<td class=\"n\">64986",
                          "<a href=\"b/0.html\">BOX1</a><td class=\"n\">2<td class=\"n\">4"
                          "<td class=\"n\">10280",
                          "<a href=\"b/1.html\">BOX2</a><td class=\"n\">1<td class=\"n\">4"
                          "<td class=\"n\">54706"})
    EXPECT_TRUE(has(index, row)) << row;

  std::string games = read_file(std::string("site/") + SITE_GAMES_PAGE);
  EXPECT_TRUE(has(games, "<h1 class=\"crumbs\"><a href=\"0.html\">S:</a>\\GAMES</h1>"));
  // The sub-part first, then the items; the archive's members are reached through its row.
  size_t sub = games.find("<tr class=\"part\"><td><a href=\"2.html\">DOOM</a>");
  size_t item = games.find("<tr><td>DOOM<td>EXE");
  EXPECT_NE(sub, std::string::npos);
  EXPECT_LT(sub, item);
  EXPECT_TRUE(has(games, "<td>&lt;script&gt;alert(1)&lt;/script&gt;\n"));
  EXPECT_FALSE(has(games, "<script>alert"));
  EXPECT_TRUE(has(games, "<tr><td><a href=\"3.html\">KEEN</a><td>ZIP<td class=\"n\">300"
                         "<td>1991-12-14<td><a href=\"../b/0.html\">BOX1</a><td>DSK02"
                         "<td>Commander &amp; co\n"));
  EXPECT_FALSE(has(games, "<tr class=\"part\"><td><a href=\"3.html\">"));

  std::string root = read_file(std::string("site/") + SITE_ROOT_PAGE);
  EXPECT_TRUE(has(root, "<tr><td>A&amp;B&lt;&quot;<td>TXT"));
  EXPECT_TRUE(has(root, "<td>quote &quot; and &lt;b&gt;bold&lt;/b&gt;\n"));
  std::string doom = read_file(std::string("site/") + SITE_DOOM_PAGE);
  EXPECT_TRUE(has(doom, "<h1 class=\"crumbs\"><a href=\"0.html\">S:</a>\\<a href=\"1.html\">"
                        "GAMES</a>\\DOOM</h1>"));
  EXPECT_TRUE(has(doom, "<td>Второй эпизод\n"));
  std::string zip = read_file(std::string("site/") + SITE_KEEN_ZIP_PAGE);
  EXPECT_TRUE(has(zip, "\\KEEN.ZIP</h1>"));
  EXPECT_TRUE(has(zip, "<tr><td>KEEN1<td>EXE"));

  std::string box = read_file("site/b/0.html");
  EXPECT_TRUE(has(box,
                  "<tr><td>DSK02<td><td class=\"n\">3<td class=\"n\">9580<td class=\"n\"><td>"
                  "<a href=\"../p/1.html\">\\GAMES</a> <a href=\"../p/2.html\">\\GAMES\\DOOM</a> "
                  "<a href=\"../p/3.html\">\\GAMES\\KEEN.ZIP</a>\n"))
      << box;
}

TEST_F(SiteTest, EveryPagePassesTheValidator) {
  if (std::system("command -v tidy >/dev/null") != 0) GTEST_SKIP() << "tidy is not installed";
  ASSERT_EQ(run_fbd("html BASE.FBD site").status, 0);
  int pages = 0;
  for (const auto& e : fs::recursive_directory_iterator("site")) {
    if (e.path().extension() != ".html") continue;
    pages++;
    std::string cmd = "tidy -q -e '" + e.path().string() + "' >tidy.out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << e.path() << ":\n" << read_file("tidy.out");
  }
  EXPECT_EQ(pages, 1 + 1 + 2 + 4); // index, search, two boxes, four parts
}

TEST_F(SiteTest, ASecondRunReplacesTheSiteWhole) {
  ASSERT_EQ(run_fbd("html BASE.FBD site").status, 0);
  std::ofstream("site/p/99.html") << "left over";
  struct stat before, after;
  ASSERT_EQ(stat("site", &before), 0);
  fs::remove("BASE.FBD");
  std::ofstream("small.csv") << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
                                ",ONE,TXT,file,1994-04-30,20:00:00,1,BOX9,D1,1,\n";
  ASSERT_EQ(run_fbd("load small.csv BASE.FBD").status, 0);
  RUN r = run_fbd("html BASE.FBD site/");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(stat("site", &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino) << "the new site is a new folder renamed into place";
  EXPECT_FALSE(fs::exists("site/p/99.html"));
  EXPECT_FALSE(fs::exists(std::string("site/") + SITE_GAMES_PAGE));
  EXPECT_TRUE(has(read_file("site/index.html"), ">BOX9</a>"));
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".site.new"), std::string::npos) << e.path();
}

TEST_F(SiteTest, AFolderThatHoldsNoSiteIsLeftAlone) {
  fs::create_directory("mine");
  std::ofstream("mine/letter.txt") << "keep me";
  RUN r = run_fbd("html BASE.FBD mine");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.err, "mine: exists and holds no site made by tavorn-fbd html")) << r.err;
  EXPECT_EQ(read_file("mine/letter.txt"), "keep me");
  EXPECT_FALSE(fs::exists("mine/index.html"));
  std::ofstream("plain") << "a file";
  EXPECT_EQ(run_fbd("html BASE.FBD plain").status, 1);
  EXPECT_EQ(read_file("plain"), "a file");
  EXPECT_EQ(run_fbd("html BASE.FBD").status, 2);
  EXPECT_EQ(run_fbd("html BASE.FBD site --title").status, 2);
  EXPECT_EQ(run_fbd("html MISSING.FBD site").status, 1);
  EXPECT_FALSE(fs::exists("site"));
}

// An archive catalogued under its name in lower case: its members lie in the level of its name
// in capitals, and the item leads there.
TEST(FbdSite, AnArchiveInLowerCaseLeadsToItsMembers) {
  TempDir dir;
  std::ofstream("l.csv") << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
                            ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\GAMES,keen,zip,file,1991-12-14,10:00:00,300,B,D,1,\n"
                            "\\GAMES\\KEEN.ZIP,keen1,exe,file,1991-12-14,10:00:00,280,B,D,1,\n";
  ASSERT_EQ(run_fbd("load l.csv BASE.FBD").status, 0);
  ASSERT_EQ(run_fbd("html BASE.FBD site").status, 0);
  std::string games = read_file("site/p/1.html");
  EXPECT_TRUE(has(games, "<tr><td><a href=\"2.html\">keen</a><td>zip")) << games;
  EXPECT_FALSE(has(games, "<tr class=\"part\">"));
  EXPECT_TRUE(has(read_file("site/p/2.html"), "<tr><td>keen1<td>exe"));
}

// A catalog whose part records were lost still shows every record: its parts are made from
// the paths, each level under the one above it.
TEST(FbdSite, PartsKnownOnlyFromTheirRecordsGetPages) {
  TempDir dir;
  FILE_ZAP one = make_rec("\\OLD\\LOST", "ONE", "TXT");
  one.size = 1;
  write_records("BASE.FBD", {one});
  ASSERT_EQ(run_fbd("html BASE.FBD site").status, 0);
  EXPECT_TRUE(has(read_file("site/p/0.html"), "<tr class=\"part\"><td><a href=\"1.html\">OLD</a>"));
  EXPECT_TRUE(
      has(read_file("site/p/1.html"), "<tr class=\"part\"><td><a href=\"2.html\">LOST</a>"));
  EXPECT_TRUE(has(read_file("site/p/2.html"), "<tr><td>ONE<td>TXT<td class=\"n\">1<td>"));
}

// A diskette catalogued from its image by add: its serial and free space, which the catalog
// keeps among the program's own records, show on its box page and in the report, and those
// records themselves nowhere on the site.
TEST(FbdSite, ADisketteAddedFromItsImageShowsItsSerialAndFreeSpace) {
  TempDir dir;
  std::string img = dir.file("one.img");
  make_image(img, 1440, "-i 1A2B3C4D");
  set_label(img, "BOX3@@DSK09");
  put_file(img, "GAME.EXE", 1000, "1995-01-01 10:00:00");
  ASSERT_EQ(run_fbd("add BASE.FBD S:\\BOX3 one.img").status, 0);
  ASSERT_EQ(run_fbd("html BASE.FBD site").status, 0);
  std::string box = read_file("site/b/0.html");
  EXPECT_TRUE(has(box, "<tr><td>DSK09<td>1A2B-3C4D<td class=\"n\">1<td class=\"n\">1000")) << box;
  EXPECT_FALSE(has(read_file("site/p/0.html"), "DISKS"));
  EXPECT_FALSE(has(read_file("site/s/meta.js"), "DISKS"));
  EXPECT_FALSE(has(read_file("site/s/r0.js"), "1A2B3C4D"));
  RUN r = run_fbd("report BASE.FBD");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, "Diskette DSK09\n  label \"BOX3  DSK09\"   serial 1A2B-3C4D\n"
                         "  1 file, 1000 bytes, "))
      << r.out;
  EXPECT_TRUE(has(r.out, " of 1474560 bytes free\n  S:\\BOX3\\DSK09\n    game.exe\n")) << r.out;
}

// The inventory of both boxes, and of one box on a narrow page, against pages made by hand.
TEST_F(SiteTest, ReportMatchesTheHandMadePages) {
  RUN all = run_fbd("report BASE.FBD");
  ASSERT_EQ(all.status, 0) << all.err;
  expect_golden_text("report-all-boxes", all.out);
  RUN narrow = run_fbd("report BASE.FBD --box BOX2 --width 30");
  ASSERT_EQ(narrow.status, 0) << narrow.err;
  expect_golden_text("report-box2-width30", narrow.out);

  RUN none = run_fbd("report BASE.FBD --box NOBOX");
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(has(none.err, "no box NOBOX")) << none.err;
  for (const char* bad : {"report", "report BASE.FBD --width 5", "report BASE.FBD --width x",
                          "report BASE.FBD --colour"})
    EXPECT_EQ(run_fbd(bad).status, 2) << bad;
}

} // namespace

#endif
