// Archives in the catalog, from a real image: Copy of an archive from a DISK table stores its
// record and its members under it (its folders as parts, an archive inside it under its own
// record, long names in the notes), and so does Copy of members from inside an archive; Enter
// on the archive's item in a BASE table lists them and ".." comes back; going to a found member
// walks through the archive; delete asks once naming how many members go, and move and rename
// take them along; tavorn-fbd add stores them unless --no-archives and says when an archive breaks
// off, and check passes on all.
#include "archive_fixtures.h"
#include "commands/command_panels.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fbd_run.h"

namespace {

// A path as a 79-character field.
std::string field_of(std::string s) {
  s.resize(79, ' ');
  return s;
}

struct ArchiveCatalog : CommandTest {
  std::string img, src;
  void SetUp() override {
    src = make_sources(dir.path.string());
    in_folder(src, "arj a -m0 TOOLS.ARJ SETUP.EXE && cp SETUP.EXE 'setup program.exe' && "
                   "zip -q -r ../GAME.ZIP README.TXT DATA 'setup program.exe' TOOLS.ARJ");
    img = dir.file("a.img");
    make_image(img, 1440);
    set_label(img, "BOX1@@DSK1@");
    shell("mcopy -m -i " + shq(img) + " " + shq(dir.file("GAME.ZIP")) + " ::/");
    put_file(img, "PLAIN.TXT", 100);
    drive_map('A', img.c_str());
  }
  void TearDown() override {
    drive_map('A', "");
    CommandTest::TearDown();
  }
  // The left panel on the image's root, active, the bar on `name`; the right one on part.
  void disk_and_part(const std::string& name, const std::string& part = "") {
    inf[0].drive = 'A';
    inf[0].nr = rows - 6;
    put_field(inf[0].label, 11, "BOX1  DSK1");
    put_field(inf[0].path, 79, "");
    inf[0].flagm |= PF_CREATED;
    fill_buff(0);
    show_tabl(0);
    base_at(1, part);
    inf[0].csp = index_of(0, name);
    ASSERT_GE(inf[0].csp, 0) << name;
    activate(0);
  }
  void copy_game() {
    disk_and_part("game.zip");
    keys({K_ENTER});          // the place: the other panel's part
    keys({K_RIGHT, K_ENTER}); // " All ": no note
    run(KC_F5, 0);
  }
  void expect_check_passes() {
    RUN r = run_fbd("check " + shq(base));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
  // The live records of a place but the diskettes' own part that Copy keeps ([DISKS]).
  std::vector<std::string> items(const std::string& path) {
    std::vector<std::string> v = live(path);
    v.erase(std::remove(v.begin(), v.end(), "[DISKS]"), v.end());
    return v;
  }
  // Copy (F5) of panel 0 answered by ks, the screen kept at each key: how many of those
  // screens showed the warning that the catalog holds only what could be read.
  int copy_warnings(std::initializer_list<uint16_t> ks) {
    size_t before = memcon_snaps().size();
    for (uint16_t k : ks) {
      memcon_snap();
      memcon_key(k);
    }
    run(KC_F5, 0);
    int warned = 0;
    for (size_t i = before; i < memcon_snaps().size(); i++)
      warned += memcon_snaps()[i].find("could be read of") != std::string::npos;
    return warned;
  }
  void bar_on(int nt, const std::string& name) {
    int i = index_of(nt, name);
    ASSERT_GE(i, 0) << name << " in " << names(nt);
    inf[nt].cap = 0;
    inf[nt].csp = i;
  }
  // The live records under the archive item at `at` (its members, its folders' too), in
  // member_line's form with upper-case names as lsar gives a DOS archive's, sorted.
  std::vector<std::string> catalogued(const std::string& at) {
    std::vector<std::string> lines;
    for (const FILE_ZAP& r : records()) {
      std::string where = field(r.path, 79), name = field(r.name, 8), ext = field(r.ext, 3);
      if (r.deleted == '*' || name == ".." || where.rfind(at, 0) != 0) continue;
      std::string inner = where.substr(at.size());
      ARCHIVE_MEMBER m;
      m.name = (inner.empty() ? "" : inner.substr(1) + "/") + name + (ext.empty() ? "" : "." + ext);
      for (char& c : m.name)
        c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      m.dir = r.attr == ATTR_PART;
      m.size = static_cast<uint32_t>(r.size);
      m.date = r.date.w;
      m.time = r.time.w;
      lines.push_back(member_line(m));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(ArchiveCatalog, CopyStoresTheArchiveAndItsMembersUnderIt) {
  start();
  copy_game();
  EXPECT_EQ(items(""), std::vector<std::string>{"game.zip"});
  EXPECT_EQ(int(rec("", "game", "zip").attr), ATTR_FILE);
  std::vector<std::string> members = live("\\GAME.ZIP");
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{"DATA", "readme.txt", "setupp~1.exe", "tools.arj"}));
  EXPECT_EQ(live("\\GAME.ZIP\\DATA"), (std::vector<std::string>{"..", "level1.dat"}));
  EXPECT_EQ(live("\\GAME.ZIP\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  FILE_ZAP setup = rec("\\GAME.ZIP", "setupp~1", "exe");
  EXPECT_EQ(field(setup.info, 60), "setup program.exe");
  EXPECT_EQ(int(setup.size), 30000);
  EXPECT_EQ(field(setup.box, 6), "BOX1");
  EXPECT_EQ(int(rec("\\GAME.ZIP\\DATA", "level1", "dat").date.x.yer) + 1980, 1993);
  expect_check_passes();
}

// RAR 1.5-4.x and 5 on the diskette: Copy (F5) and add store each one's members as lsar lists
// them, member by member, the archive's own record with its kind and size.
TEST_F(ArchiveCatalog, RarsAreCataloguedAsLsarListsThem) {
  in_folder(src, rar_command("4", "../OUT.RAR", "README.TXT SETUP.EXE DATA") + " && " +
                     rar_command("5", "../NEW.RAR", "README.TXT SETUP.EXE DATA"));
  for (const char* f : {"OUT.RAR", "NEW.RAR"})
    shell("mcopy -m -i " + shq(img) + " " + shq(dir.file(f)) + " ::/");
  start();
  for (const char* f : {"out.rar", "new.rar"}) {
    SCOPED_TRACE(f);
    disk_and_part(f);
    keys({K_ENTER, K_RIGHT, K_ENTER});
    run(KC_F5, 0);
    std::string up = std::string(f) == "out.rar" ? "OUT.RAR" : "NEW.RAR";
    EXPECT_EQ(int(rec("", std::string(f).substr(0, 3), "rar").size),
              int(read_file(dir.file(up)).size()));
    EXPECT_EQ(catalogued("\\" + up), lsar_lines(dir.file(up)));
  }
  expect_check_passes();

  std::remove(base.c_str());
  RUN r = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(img));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* f : {"OUT.RAR", "NEW.RAR"})
    EXPECT_EQ(catalogued(std::string("\\BOX1\\DSK1\\") + f), lsar_lines(dir.file(f))) << f;
  expect_check_passes();
}

TEST_F(ArchiveCatalog, CopyFromInsideAnArchiveStoresTheMembersChosen) {
  start();
  disk_and_part("game.zip");
  enter(0);
  bar_on(0, "tools.arj");
  keys({K_ENTER, K_RIGHT, K_ENTER});
  run(KC_F5, 0);
  EXPECT_EQ(items(""), std::vector<std::string>{"tools.arj"});
  EXPECT_EQ(live("\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  EXPECT_EQ(field(rec("", "tools", "arj").box, 6), "BOX1");
  expect_check_passes();
}

TEST_F(ArchiveCatalog, CopyOfADirectoryOfAnArchiveMakesItAPartWithWhatItHolds) {
  start();
  disk_and_part("game.zip");
  enter(0);
  bar_on(0, "DATA");
  keys({K_ENTER});
  run(KC_F5, 0);
  EXPECT_EQ(items(""), std::vector<std::string>{"DATA"});
  EXPECT_EQ(int(rec("", "DATA").attr), ATTR_PART);
  EXPECT_EQ(live("\\DATA"), (std::vector<std::string>{"..", "level1.dat"}));
  EXPECT_EQ(int(rec("\\DATA", "level1", "dat").size), 5000);
  expect_check_passes();
}

TEST_F(ArchiveCatalog, EnterOnTheArchivesItemListsItsMembersAndFindWalksThroughIt) {
  start();
  copy_game();
  base_at(1, "");
  activate(1);
  bar_on(1, "game.zip");
  enter(1);
  EXPECT_EQ(field(inf[1].path, 79), "\\GAME.ZIP");
  EXPECT_EQ(names(1).substr(0, 8), ".. DATA ");
  bar_on(1, "tools.arj");
  enter(1);
  EXPECT_EQ(names(1), ".. setup.exe");
  inf[1].csp = 0;
  enter(1);
  EXPECT_EQ(item_name(current_item(1)), "tools.arj");
  inf[1].csp = 0;
  enter(1);
  EXPECT_EQ(field(inf[1].path, 79), "");
  EXPECT_EQ(item_name(current_item(1)), "game.zip");

  go_to_item(1, field_of("\\GAME.ZIP\\TOOLS.ARJ").c_str(), "setup   ", "exe", ATTR_FILE);
  EXPECT_EQ(field(inf[1].path, 79), "\\GAME.ZIP\\TOOLS.ARJ");
  EXPECT_EQ(item_name(current_item(1)), "setup.exe");
  inf[1].csp = 0;
  enter(1);
  EXPECT_EQ(item_name(current_item(1)), "tools.arj") << "the way back up stops on the archive";
}

TEST_F(ArchiveCatalog, DeleteOfTheArchiveAsksOnceNamingItsMembersAndTakesThem) {
  start();
  copy_game();
  base_at(1, "");
  activate(1);
  bar_on(1, "game.zip");
  memcon_snap();
  keys({K_ENTER});
  run(KC_F8, 1);
  EXPECT_NE(memcon_snaps()[0].find("and the 6 members in it"), std::string::npos)
      << memcon_snaps()[0];
  for (const FILE_ZAP& r : records()) {
    if (field(r.path, 79).find("[DISKS]") != std::string::npos || field(r.name, 8) == "[DISKS]")
      continue; // the diskette's own record that Copy keeps
    EXPECT_EQ(r.deleted, '*') << field(r.path, 79) << "\\" << field(r.name, 8);
  }
  expect_check_passes();
}

TEST_F(ArchiveCatalog, MoveAndRenameTakeTheMembersAlong) {
  std::vector<FILE_ZAP> recs = part_recs("", "BOX");
  start(recs);
  copy_game();
  base_at(0, "\\BOX");
  base_at(1, "");
  activate(1);
  bar_on(1, "game.zip");
  keys({K_ENTER});
  run(KC_F6, 1);
  EXPECT_EQ(live("\\BOX"), (std::vector<std::string>{"..", "game.zip"}));
  EXPECT_TRUE(live("\\GAME.ZIP").empty());
  EXPECT_EQ(live("\\BOX\\GAME.ZIP\\DATA"), (std::vector<std::string>{"..", "level1.dat"}));
  EXPECT_EQ(live("\\BOX\\GAME.ZIP\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  expect_check_passes();

  base_at(0, "\\BOX");
  activate(0);
  bar_on(0, "game.zip");
  for (int i = 0; i < 63; i++) memcon_key(K_DEL);
  type("doom.zip");
  run(KC_F6, 0);
  EXPECT_EQ(live("\\BOX"), (std::vector<std::string>{"..", "doom.zip"}));
  EXPECT_TRUE(live("\\BOX\\GAME.ZIP").empty());
  EXPECT_EQ(live("\\BOX\\DOOM.ZIP\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  expect_check_passes();
}

TEST_F(ArchiveCatalog, AddStoresTheMembersUnlessToldNot) {
  RUN r = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(img));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> members = live("\\BOX1\\DSK1\\GAME.ZIP");
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{"DATA", "readme.txt", "setupp~1.exe", "tools.arj"}));
  EXPECT_EQ(live("\\BOX1\\DSK1\\GAME.ZIP\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  expect_check_passes();
  RUN found = run_fbd("find " + shq(base) + " setup.exe");
  EXPECT_NE(found.out.find("\\BOX1\\DSK1\\GAME.ZIP\\TOOLS.ARJ"), std::string::npos) << found.out;
  RUN dump = run_fbd("dump " + shq(base));
  std::ofstream("a.csv") << dump.out;
  ASSERT_EQ(run_fbd("load a.csv again.fbd").status, 0);
  EXPECT_EQ(run_fbd("dump again.fbd").out, dump.out);
  // Without the archive's own record its members lie in a place that does not exist.
  std::string csv = dump.out, item = "\n\\BOX1\\DSK1,game,zip,";
  size_t at = csv.find(item);
  ASSERT_NE(at, std::string::npos) << csv;
  csv.erase(at, csv.find('\n', at + 1) - at);
  std::ofstream("c.csv") << csv;
  RUN orphan = run_fbd("load c.csv orphan.fbd");
  EXPECT_EQ(orphan.status, 1);
  EXPECT_NE(orphan.err.find("GAME.ZIP, a part that does not exist"), std::string::npos)
      << orphan.err;

  std::remove(base.c_str());
  r = run_fbd("add --no-archives " + shq(base) + " 'S:\\BOX1' " + shq(img));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(live("\\BOX1\\DSK1"), (std::vector<std::string>{"..", "game.zip", "plain.txt"}));
  EXPECT_TRUE(live("\\BOX1\\DSK1\\GAME.ZIP").empty());
}

TEST_F(ArchiveCatalog, AddSaysWhenAnArchiveBreaksOffAndKeepsWhatItRead) {
  RUN whole = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(img));
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  EXPECT_EQ(whole.out.find("damaged"), std::string::npos) << whole.out;

  // The zip cut in half: its central directory and the later members are gone.
  std::string cut = dir.file("b.img");
  make_image(cut, 1440);
  set_label(cut, "BOX1@@DSK2@");
  in_folder(dir.path.string(), "head -c $(( $(stat -c %s GAME.ZIP) / 2 )) GAME.ZIP > CUT.ZIP");
  shell("mcopy -m -i " + shq(cut) + " " + shq(dir.file("CUT.ZIP")) + " ::/");
  RUN r = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(cut));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("1 skipped"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the archive \\CUT.ZIP is damaged or goes on on another diskette: only "
                       "the members read from it are stored"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(live("\\BOX1\\DSK2\\CUT.ZIP").empty());
  expect_check_passes();

  // An image cut short after the zip's first sector: the files' records are stored, and the
  // output says which could not be read.
  std::string short_img = dir.file("c.img");
  std::filesystem::copy_file(img, short_img);
  set_label(short_img, "BOX1@@DSK3@");
  std::filesystem::resize_file(short_img, (33 + 1) * 512); // the boot sector, FATs, root, 1 more
  r = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(short_img));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("c.img  the archive \\GAME.ZIP could not be read (out of range): its "
                       "members are left out"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("c.img  the file \\PLAIN.TXT could not be read (out of range): whether "
                       "it is an archive is not known"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(live("\\BOX1\\DSK3"), (std::vector<std::string>{"..", "game.zip", "plain.txt"}));
  expect_check_passes();
}

// A damaged archive copied from a DISK table keeps in the catalog the members that could be
// read, and Copy says so once at its end, however many damaged archives it stored; a sound
// archive brings no warning.
TEST_F(ArchiveCatalog, CopyOfDamagedArchivesSaysSoOnceAndKeepsWhatWasRead) {
  in_folder(dir.path.string(), "n=$(stat -c %s GAME.ZIP) && head -c $((n / 2)) GAME.ZIP > CUT.ZIP "
                               "&& head -c $((n * 2 / 3)) GAME.ZIP > CUT2.ZIP");
  for (const char* f : {"CUT.ZIP", "CUT2.ZIP"})
    shell("mcopy -m -i " + shq(img) + " " + shq(dir.file(f)) + " ::/");
  start(part_recs("", "TWO"));
  disk_and_part("game.zip");
  EXPECT_EQ(copy_warnings({K_ENTER, K_RIGHT, K_ENTER}), 0);

  disk_and_part("cut.zip");
  EXPECT_EQ(copy_warnings({K_ENTER, K_RIGHT, K_ENTER, K_ENTER}), 1); // the last: " Ok "
  std::string shown = snap_with("could be read of");
  for (const char* line : {"The archive cut.zip is damaged", "or goes on on another diskette:",
                           "the catalog holds only what", "could be read of it."})
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  std::vector<std::string> kept = live("\\CUT.ZIP");
  EXPECT_NE(std::find(kept.begin(), kept.end(), "readme.txt"), kept.end()) << kept.size();
  EXPECT_EQ(int(rec("", "cut", "zip").size), int(read_file(dir.file("CUT.ZIP")).size()));
  expect_check_passes();

  disk_and_part("game.zip", "\\TWO");
  select(0, {"cut.zip", "cut2.zip", "game.zip"});
  EXPECT_EQ(copy_warnings({K_ENTER, K_RIGHT, K_ENTER, K_ENTER}), 1);
  EXPECT_NE(snap_with("2 archives copied are damaged").find("could be read of them."),
            std::string::npos);
  EXPECT_FALSE(live("\\TWO\\CUT.ZIP").empty());
  EXPECT_FALSE(live("\\TWO\\CUT2.ZIP").empty());
  EXPECT_EQ(live("\\TWO\\GAME.ZIP\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});
  expect_check_passes();
}

// A zip whose sectors past the first lie beyond the end of an image cut short: Copy stores its
// item, and says that the catalog holds only what could be read of it, which is nothing.
TEST_F(ArchiveCatalog, CopyOfAnArchiveThatCannotBeReadSaysSo) {
  std::filesystem::resize_file(img, (33 + 1) * 512); // the boot sector, FATs, root, 1 more
  start();
  disk_and_part("game.zip");
  EXPECT_EQ(copy_warnings({K_ENTER, K_RIGHT, K_ENTER, K_ENTER}), 1);
  EXPECT_NE(snap_with("could be read of").find("The archive game.zip is damaged"),
            std::string::npos);
  EXPECT_EQ(int(rec("", "game", "zip").size), int(read_file(dir.file("GAME.ZIP")).size()));
  EXPECT_TRUE(live("\\GAME.ZIP").empty());
  expect_check_passes();
}

// A directory whose name no path can spell (an ESC in it) is entered by its entry's own name,
// and so is an archive in it: Enter lists the zip's members under its title, and Copy stores a
// member from inside it and the whole archive from the directory.
TEST_F(ArchiveCatalog, AnArchiveInAMendedDirectoryIsEnteredAndCopied) {
  make_dir(img, "ODD");
  shell("mcopy -m -i " + shq(img) + " " + shq(dir.file("GAME.ZIP")) + " ::/ODD/");
  patch(img, root_entry(img, "ODD        "), {'O', 0x1B, 'D'});
  start();
  disk_and_part("O_D");
  enter(0);
  EXPECT_EQ(field(inf[0].path, 79), "\\O_D");
  bar_on(0, "game.zip");
  enter(0);
  EXPECT_EQ(field(inf[0].path, 79), "\\O_D\\GAME.ZIP");
  EXPECT_NE(memcon_dump().find("A:\\O_D\\GAME.ZIP\\"), std::string::npos) << memcon_dump();
  EXPECT_EQ(names(0), ".. DATA readme.txt setupp~1.exe tools.arj");
  bar_on(0, "tools.arj");
  keys({K_ENTER, K_RIGHT, K_ENTER});
  run(KC_F5, 0);
  EXPECT_EQ(live("\\TOOLS.ARJ"), std::vector<std::string>{"setup.exe"});

  inf[0].cap = inf[0].csp = 0;
  enter(0);
  EXPECT_EQ(item_name(current_item(0)), "game.zip");
  keys({K_ENTER, K_RIGHT, K_ENTER});
  run(KC_F5, 0);
  std::vector<std::string> members = live("\\GAME.ZIP");
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{"DATA", "readme.txt", "setupp~1.exe", "tools.arj"}));
  EXPECT_EQ(live("\\GAME.ZIP\\DATA"), (std::vector<std::string>{"..", "level1.dat"}));
  expect_check_passes();
}

// A box is read one image ahead while the one before is stored and its archives listed: each
// image's members come out under its own archive exactly as a run of that image alone stores
// them, and the damaged archive is named on its own image alone.
TEST_F(ArchiveCatalog, EachImageOfABoxGetsItsOwnArchivesMembers) {
  in_folder(dir.path.string(), "head -c $(( $(stat -c %s GAME.ZIP) / 2 )) GAME.ZIP > CUT.ZIP && "
                               "cd src && zip -q ../SMALL.ZIP README.TXT");
  struct DISK {
    std::string image, label, archive;
  };
  std::vector<DISK> disks = {{img, "BOX1@@DSK1@", "GAME.ZIP"},
                             {dir.file("b.img"), "BOX1@@DSK2@", "CUT.ZIP"},
                             {dir.file("c.img"), "BOX1@@DSK3@", "SMALL.ZIP"},
                             {dir.file("d.img"), "BOX1@@DSK4@", "GAME.ZIP"}};
  std::string all;
  for (const DISK& d : disks) {
    if (d.image != img) {
      make_image(d.image, 1440);
      set_label(d.image, d.label);
      shell("mcopy -m -i " + shq(d.image) + " " + shq(dir.file(d.archive)) + " ::/");
    }
    all += " " + shq(d.image);
  }
  auto members_of = [&](const DISK& d) {
    std::string disk = d.label.substr(6, 4);
    return catalogued("\\BOX1\\" + disk + "\\" + d.archive);
  };
  RUN r = run_fbd("add " + shq(base) + " 'S:\\BOX1'" + all);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expect_check_passes();
  std::vector<std::vector<std::string>> together;
  for (const DISK& d : disks) together.push_back(members_of(d));
  EXPECT_NE(r.out.find("b.img  the archive \\CUT.ZIP is damaged"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("img  the archive \\GAME.ZIP"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("img  the archive \\SMALL.ZIP"), std::string::npos) << r.out;
  for (size_t k = 0; k < disks.size(); k++) {
    std::remove(base.c_str());
    ASSERT_EQ(run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(disks[k].image)).status, 0);
    EXPECT_FALSE(together[k].empty()) << disks[k].image;
    EXPECT_EQ(together[k], members_of(disks[k])) << disks[k].image;
  }
}

// A diskette of archives told from more than a few first bytes, and inside others, given to add:
// a tar holding a zip, a zip holding a tar, an ARJ whose comment runs past its first sector;
// each stored as lsar lists it.
TEST_F(ArchiveCatalog, AddStoresTarsAndLongArjsAndWhatTheyHold) {
  in_folder(src,
            "tar -cf ../DOCS.TAR README.TXT DATA && zip -q ../IN.ZIP README.TXT && "
            "(for i in $(seq 30); do echo \"Call the Diskette Den BBS, line $i\"; done) > ../c "
            "&& arj a -z../c ../LONG.ARJ README.TXT SETUP.EXE && cd .. && "
            "zip -q -9 TARRED.ZIP DOCS.TAR && tar -cf HOLD.TAR IN.ZIP");
  std::string disk = dir.file("b.img");
  make_image(disk, 1440);
  set_label(disk, "BOX1@@DSK2@");
  for (const char* f : {"LONG.ARJ", "TARRED.ZIP", "HOLD.TAR"})
    shell("mcopy -m -i " + shq(disk) + " " + shq(dir.file(f)) + " ::/");
  RUN r = run_fbd("add " + shq(base) + " 'S:\\BOX1' " + shq(disk));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(catalogued("\\BOX1\\DSK2\\LONG.ARJ"), lsar_lines(dir.file("LONG.ARJ")));
  EXPECT_EQ(catalogued("\\BOX1\\DSK2\\TARRED.ZIP\\DOCS.TAR"), lsar_lines(dir.file("DOCS.TAR")));
  EXPECT_EQ(catalogued("\\BOX1\\DSK2\\HOLD.TAR\\IN.ZIP"), lsar_lines(dir.file("IN.ZIP")));
  expect_check_passes();
}

} // namespace
