// A DISK table inside the archives of a real image: Enter on a zip lists its members as a
// directory ("..", its folders as parts, sizes and dates as stored, the path in the title),
// ".." comes back with the bar on the archive, long member names show by their short form
// with the full name in the note and on the info line, a zip inside a zip is entered too, a
// damaged archive is said to be so once, a file that is no archive is not entered, and F2
// inside an archive writes nothing.
#include "archive_fixtures.h"
#include "commands/commands.h"
#include "diskette/drives.h"
#include "panel_fixture.h"
#include "panels/long_names.h"

namespace {

constexpr uint16_t K_ENTER = 0x1C0D;

struct ArchiveDiskTable : PanelFixture {
  std::string img, src;
  void SetUp() override {
    PanelFixture::SetUp();
    bare_panels();
    src = make_sources(dir.path.string());
    in_folder(src, "cp -p README.TXT 'Read me first.txt' && cp -p SETUP.EXE 'setup program.exe' && "
                   "zip -q -r ../GAME.ZIP README.TXT DATA 'Read me first.txt' "
                   "'setup program.exe' && cd .. && zip -q OUTER.ZIP GAME.ZIP && cd src && "
                   "arj a ../TOOLS.ARJ SETUP.EXE");
    shell("cd " + shq(dir.path.string()) +
          " && head -c $(($(stat -c %s GAME.ZIP) / 2)) GAME.ZIP > CUT.ZIP");
    img = dir.file("a.img");
    make_image(img, 1440);
    set_label(img, "BOX1@@DSK1@");
    make_dir(img, "GAMES");
    for (const char* f : {"GAME.ZIP", "OUTER.ZIP", "TOOLS.ARJ", "CUT.ZIP"})
      shell("mcopy -m -i " + shq(img) + " " + shq(dir.file(f)) + " ::/GAMES/");
    put_file(img, "GAMES/PLAIN.TXT", 100);
    drive_map('A', img.c_str());
    inf[0].drive = 'A';
    inf[0].nr = rows - 6;
    put_field(inf[0].label, 11, "BOX1  DSK1");
    path(0, "\\GAMES");
    fill_buff(0);
    show_active(0);
  }
  void TearDown() override {
    drive_map('A', "");
    PanelFixture::TearDown();
  }
  int item(const std::string& name, const std::string& ext) {
    for (int i = 0; i < inf[0].load; i++)
      if (trimmed_field(tab[0][i].name, 8) == name && trimmed_field(tab[0][i].ext, 3) == ext)
        return i;
    return -1;
  }
  static std::string trimmed_field(const char* f, int n) {
    std::string s(f, static_cast<size_t>(n));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  void bar_to(int i) {
    ASSERT_GE(i, 0);
    inf[0].cap = 0;
    inf[0].csp = i;
  }
  std::string shown_path() { return trimmed_field(inf[0].path, 79); }
  // The members listed in the archive the panel is in, and in its folders, entered one by one,
  // in member_line's form (upper-case, as lsar gives a DOS archive's names), sorted.
  std::vector<std::string> walked(const std::string& above = "") {
    std::vector<std::string> lines;
    std::vector<ITEM_STRU> here(tab[0], tab[0] + inf[0].load);
    for (size_t i = 0; i < here.size(); i++) {
      std::string name = trimmed_field(here[i].name, 8), ext = trimmed_field(here[i].ext, 3);
      if (name == "..") continue;
      ARCHIVE_MEMBER m;
      m.name = above + name + (ext.empty() ? "" : "." + ext);
      for (char& c : m.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      m.dir = here[i].attr == ATTR_PART;
      m.size = static_cast<uint32_t>(here[i].size);
      m.date = here[i].date.w;
      m.time = here[i].time.w;
      lines.push_back(member_line(m));
      if (!m.dir) continue;
      bar_to(static_cast<int>(i));
      enter(0);
      for (const std::string& l : walked(m.name + "/")) lines.push_back(l);
      bar_to(0);
      enter(0);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(ArchiveDiskTable, EnterListsTheMembersAndDotDotComesBackToTheArchive) {
  int game = item("game", "zip");
  bar_to(game);
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES\\GAME.ZIP");
  EXPECT_NE(memcon_row_text(0).find("A:\\GAMES\\GAME.ZIP\\"), std::string::npos)
      << memcon_row_text(0);
  EXPECT_EQ(std::string(tab[0][0].name, 2), "..");
  int readme = item("readme", "txt"), data = item("DATA", "");
  ASSERT_GE(readme, 0);
  ASSERT_GE(data, 0);
  EXPECT_EQ(tab[0][data].attr, ATTR_PART);
  EXPECT_EQ(tab[0][readme].size, 1200);
  EXPECT_EQ(tab[0][readme].date.x.yer + 1980, 1995);
  EXPECT_EQ(tab[0][readme].date.x.mon, 6);
  EXPECT_EQ(tab[0][readme].time.x.min, 34);
  EXPECT_EQ(std::string(tab[0][readme].box, 6), "BOX1  ");
  bar_to(data);
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES\\GAME.ZIP\\DATA");
  EXPECT_GE(item("level1", "dat"), 0);
  bar_to(0);
  enter(0);
  bar_to(0);
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES");
  EXPECT_EQ(inf[0].cap + inf[0].csp, game) << "the bar is back on the archive";
}

TEST_F(ArchiveDiskTable, LongMemberNamesShowShortWithTheFullNameInTheNote) {
  bar_to(item("game", "zip"));
  enter(0);
  int first = item("readme~1", "txt"), setup = item("setupp~1", "exe");
  ASSERT_GE(first, 0);
  ASSERT_GE(setup, 0);
  EXPECT_EQ(trimmed_field(tab[0][setup].info, 60), "setup program.exe");
  EXPECT_EQ(trimmed_field(tab[0][item("readme", "txt")].info, 60), "");
  const std::string* shown = long_name_of(0, tab[0][first]);
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, "Read me first.txt");
  // The full name in the 8.3 name's place, cut to its room; the copy's size, date and time
  // where the 8.3 member's are.
  for (auto [at, line] :
       {std::pair{item("readme", "txt"), "readme.txt        1200  7/06/95  12:34"},
        {first, "Read me first.t~  1200  7/06/95  12:34"},
        {setup, "setup program.~  30000  2/01/94  03:04"}}) {
    bar_to(at);
    draw_info(0);
    EXPECT_EQ(cols(rows - 3, 1, 38), line);
  }
}

TEST_F(ArchiveDiskTable, AZipInsideAZipAndAnArjAreEnteredAsWell) {
  bar_to(item("outer", "zip"));
  enter(0);
  bar_to(item("game", "zip"));
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES\\OUTER.ZIP\\GAME.ZIP");
  EXPECT_GE(item("readme", "txt"), 0);
  path(0, "\\GAMES");
  fill_buff(0);
  bar_to(item("tools", "arj"));
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES\\TOOLS.ARJ");
  EXPECT_GE(item("setup", "exe"), 0);
}

// RAR 1.5-4.x and 5 and a RAR behind a DOS program, each entered on the diskette: the panel
// lists what lsar lists in the archive, member by member, its folders entered too.
TEST_F(ArchiveDiskTable, EachRarIsEnteredAndListsAsLsarListsIt) {
  in_folder(src, rar_command("4", "../OUT.RAR", "README.TXT SETUP.EXE DATA") + " && " +
                     rar_command("5", "../NEW.RAR", "README.TXT SETUP.EXE DATA") +
                     " && (printf 'MZ'; head -c 9000 /dev/zero; cat ../OUT.RAR) > ../RARSFX.EXE");
  for (const char* f : {"OUT.RAR", "NEW.RAR", "RARSFX.EXE"})
    shell("mcopy -m -i " + shq(img) + " " + shq(dir.file(f)) + " ::/GAMES/");
  struct {
    const char* name;
    const char* ext;
    const char* lsar_reads;
  } cases[] = {{"out", "rar", "OUT.RAR"}, {"new", "rar", "NEW.RAR"}, {"rarsfx", "exe", "OUT.RAR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    path(0, "\\GAMES");
    fill_buff(0);
    bar_to(item(c.name, c.ext));
    enter(0);
    std::string up = std::string(c.name) + "." + c.ext;
    for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(shown_path(), "\\GAMES\\" + up);
    EXPECT_EQ(walked(), lsar_lines(dir.file(c.lsar_reads)));
  }
}

TEST_F(ArchiveDiskTable, AFileThatIsNoArchiveIsNotEntered) {
  bar_to(item("plain", "txt"));
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES");
}

TEST_F(ArchiveDiskTable, ADamagedArchiveIsListedAndSaidToBeSoOnce) {
  bar_to(item("cut", "zip"));
  memcon_key(K_ENTER); // " Ok " of the warning
  enter(0);
  EXPECT_EQ(memcon_keys_left(), 0) << "the warning was shown";
  EXPECT_EQ(shown_path(), "\\GAMES\\CUT.ZIP");
  EXPECT_GE(item("readme", "txt"), 0);
  fill_buff(0); // a refill in the same archive warns no more
  EXPECT_GE(item("readme", "txt"), 0);
}

// The image cut short after the first sector of GAME.ZIP (cluster 3, behind the directory's
// one): the zip is entered as a damaged archive of which nothing could be read, and said so.
TEST_F(ArchiveDiskTable, AnArchiveThatCannotBeReadIsEnteredEmptyAndSaidToBeDamaged) {
  std::filesystem::resize_file(img, (33 + 2) * 512);
  bar_to(item("game", "zip"));
  memcon_key(K_ENTER); // " Ok " of the warning
  enter(0);
  EXPECT_EQ(memcon_keys_left(), 0) << "the warning was shown";
  EXPECT_EQ(shown_path(), "\\GAMES\\GAME.ZIP");
  ASSERT_EQ(inf[0].load, 1);
  EXPECT_EQ(trimmed_field(tab[0][0].name, 8), "..");
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES");
  bar_to(item("plain", "txt")); // unreadable too, but no archive by its first sector: not entered
  enter(0);
  EXPECT_EQ(shown_path(), "\\GAMES");
}

TEST_F(ArchiveDiskTable, TheLabelIsNotWrittenFromInsideAnArchive) {
  bar_to(item("game", "zip"));
  enter(0);
  std::vector<unsigned char> before = file_bytes(img);
  // Edit the label: Edit, the box BOXZ, the disk DSK9.
  memcon_key(K_ENTER);
  memcon_keys("BOXZ\r");
  memcon_keys("DSK9\r");
  key_f2(0);
  EXPECT_EQ(file_bytes(img), before);
  EXPECT_EQ(mlabel_of(img), "BOX1@@DSK1@");
}

} // namespace
