// Copy (F5): from a diskette's table, with the note question, the collision question and its
// "All", the progress windows; between catalog parts; a write that fails half-way.
#include "catalog/item_store.h"
#include "commands_fixture.h"
#include "screen/keyboard.h"

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Copy : CommandTest {
  // The left panel lists drive A: with label box BOX1, disk DSK1 and these files; active.
  void diskette(const std::vector<std::string>& files) {
    std::vector<ITEM_STRU> items;
    long size = 100;
    for (const auto& f : files) items.push_back(make_item(ATTR_FILE, f, size += 100, 1993, 2, 1));
    disk_at(0, 'A', "BOX1  DSK1 ", items);
    activate(0);
  }
};

// The full bar at every pause: character 219 from the window's first text column to the blank
// before its right frame, on row 10 (the progress window's blank line).
void expect_full_bars(size_t count) {
  ASSERT_EQ(count, memcon_pauses().size());
  for (const auto& p : memcon_pauses()) {
    EXPECT_EQ(100, p.ms);
    std::string row = dump_text_row(p.screen, 10);
    EXPECT_NE(row.find("██████████████████"), std::string::npos) << p.screen;
    EXPECT_EQ(row.find("▒"), std::string::npos) << p.screen;
  }
}

TEST_F(Copy, TwoSelectedFilesWithAllToTheNoteQuestion) {
  start();
  diskette({"a.txt", "b.txt", "c.txt"});
  select(0, {"a.txt", "b.txt"});
  memcon_snap();
  keys({K_ENTER}); // Enter in the field accepts
  memcon_snap();
  keys({K_RIGHT, K_ENTER}); // " All "
  run(KC_F5, 0);

  expect_golden_text("copy-selected-dialog", memcon_snaps()[0]);
  expect_golden_text("copy-note-question", memcon_snaps()[1]);
  EXPECT_EQ(2u, memcon_snaps().size()) << "no note question for the second item";
  ASSERT_EQ(live(""), (std::vector<std::string>{"a.txt", "b.txt"}));
  for (const char* n : {"a", "b"}) {
    FILE_ZAP r = rec("", n, "txt");
    EXPECT_EQ("BOX1", field(r.box, 6));
    EXPECT_EQ("DSK1", field(r.disk, 5));
    EXPECT_EQ("", field(r.info, 60));
    EXPECT_EQ(1, int(r.ndsk));
    EXPECT_EQ(ATTR_FILE, r.attr);
    EXPECT_EQ('S', r.drive);
    EXPECT_EQ(1, int(r.date.x.day));
    EXPECT_EQ(13, int(r.date.x.yer));
  }
  EXPECT_EQ(200, int(rec("", "a", "txt").size));
  EXPECT_EQ(0, inf[0].sel);
  EXPECT_EQ(COLOR_PLAIN, tab[0][0].color);
  EXPECT_EQ("a.txt b.txt", names(1));
  expect_full_bars(2);
  EXPECT_NE(memcon_pauses()[0].screen.find("Copying the item"), std::string::npos);
  EXPECT_NE(memcon_pauses()[1].screen.find("S:\\b.txt"), std::string::npos);
  EXPECT_TRUE(inf[0].flagm & PF_ACTIVE);
}

TEST_F(Copy, OneSelectedItemIsCountedInTheSingular) {
  start();
  diskette({"a.txt", "b.txt", "c.txt"});
  select(0, {"b.txt"});
  memcon_snap();
  keys({K_ESC});
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps()[0].find("Copy 1 selected item to"), std::string::npos);
  select(0, {"a.txt", "c.txt"});
  memcon_snap();
  keys({K_ESC});
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps()[1].find("Copy 3 selected items to"), std::string::npos);
  EXPECT_EQ("", read_file(base)); // Esc: nothing stored
}

TEST_F(Copy, ANoteTypedAndLeftWithEscIsKept) {
  start(part_recs("", "GAMES"));
  base_at(1, "\\GAMES");
  diskette({"a.txt", "b.txt"});
  memcon_snap();
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER}); // " Add "
  memcon_snap();
  memcon_keys("my note");
  keys({K_ESC});
  run(KC_F5, 0);

  expect_golden_text("copy-single-dialog", memcon_snaps()[0]);
  EXPECT_NE(memcon_snaps()[2].find(" Add Info "), std::string::npos);
  EXPECT_EQ("my note", field(rec("\\GAMES", "a", "txt").info, 60));
  EXPECT_EQ(".. a.txt", names(1));
  expect_full_bars(1);
  EXPECT_NE(memcon_pauses()[0].screen.find("S:\\GAMES\\a.txt"), std::string::npos);
}

TEST_F(Copy, CollisionsSkippedOverwrittenAndThenOverwrittenWithoutAsking) {
  start({item_rec("", "a", "txt", "OLD", "OLD", "old a"),
         item_rec("", "b", "txt", "OLD", "OLD", "old b"),
         item_rec("", "c", "txt", "OLD", "OLD", "old c")});
  diskette({"a.txt", "b.txt", "c.txt"});
  select(0, {"a.txt", "b.txt", "c.txt"});
  keys({K_ENTER, K_RIGHT, K_ENTER}); // accept, " All " notes
  memcon_snap();
  keys({K_RIGHT, K_RIGHT, K_ENTER}); // a: " Skip "
  memcon_snap();
  keys({K_RIGHT, K_ENTER}); // b: "All"
  run(KC_F5, 0);

  expect_golden_text("copy-collision", memcon_snaps()[0]);
  EXPECT_NE(memcon_snaps()[1].find("The item S:\\b.txt"), std::string::npos);
  EXPECT_EQ(2u, memcon_snaps().size()) << "c is written over without a question";
  EXPECT_EQ("OLD", field(rec("", "a", "txt").box, 6));
  EXPECT_EQ("old a", field(rec("", "a", "txt").info, 60));
  EXPECT_EQ("BOX1", field(rec("", "b", "txt").box, 6));
  EXPECT_EQ("BOX1", field(rec("", "c", "txt").box, 6));
  EXPECT_EQ(3u, records().size()); // written over in their slots
  expect_full_bars(2);
  EXPECT_EQ(0, inf[0].sel); // the skipped item is deselected as well
}

TEST_F(Copy, TheQuestionNamesAFileWithoutExtensionWithItsDot) {
  struct {
    std::string path, item;
  } cases[] = {{"", "S:\\readme."}, {"\\GAMES", "S:\\GAMES\\readme."}};
  start({item_rec("", "readme", "", "B", "D"), item_rec("\\GAMES", "readme", "", "B", "D")});
  diskette({"readme"});
  for (const auto& c : cases) {
    base_at(1, c.path);
    activate(0);
    keys({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER}); // accept, " Skip " the note
    memcon_snap();
    keys({K_ESC});
    run(KC_F5, 0);
    EXPECT_NE(memcon_snaps().back().find("The item " + c.item + " "), std::string::npos)
        << memcon_snaps().back();
  }
}

TEST_F(Copy, ADeepDestinationIsShortenedAtItsStartAndTheWindowsStayOnTheScreen) {
  std::string deep = "\\" + std::string(70, 'D') + "\\PART";
  start({item_rec(deep, "abcdefgh", "txt", "B", "D")});
  base_at(1, deep);
  diskette({"abcdefgh.txt"});
  memcon_snap();
  keys({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER});
  memcon_snap();
  keys({K_ENTER}); // " Overwrite "
  run(KC_F5, 0);
  // The field: S:\... and the last 57 characters of S:\DDD...\PART\ (63 in all).
  EXPECT_NE(memcon_snaps()[0].find("S:\\..." + std::string(51, 'D') + "\\PART\\ "),
            std::string::npos)
      << memcon_snaps()[0];
  std::string item = "S:\\..." + std::string(37, 'D') + "\\PART\\abcdefgh.txt"; // 61
  EXPECT_NE(memcon_snaps()[1].find("The item " + item), std::string::npos) << memcon_snaps()[1];
  std::string dest = "S:\\..." + std::string(46, 'D') + "\\PART\\abcdefgh.txt"; // 70
  EXPECT_NE(memcon_pauses().at(0).screen.find(dest), std::string::npos);
  EXPECT_EQ("BOX1", field(rec(deep, "abcdefgh", "txt").box, 6));
}

TEST_F(Copy, AnEditedDestinationStillGoesToTheOtherPanelsPart) {
  start(part_recs("", "GAMES"));
  base_at(1, "\\GAMES");
  diskette({"a.txt"});
  keys({K_DEL, K_DEL, K_DEL}); // "S:\" gone from the field
  memcon_keys("C:\\ELSEWHERE");
  keys({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER});
  run(KC_F5, 0);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "a.txt"}));
  EXPECT_NE(memcon_pauses().at(0).screen.find("S:\\GAMES\\a.txt"), std::string::npos);
  EXPECT_EQ(memcon_pauses().at(0).screen.find("ELSEWHERE"), std::string::npos);
}

TEST_F(Copy, NothingSelectedWithTheBarOnAPartOnlyRefreshesTheOtherPanel) {
  start();
  disk_at(0, 'A', "BOX1  DSK1 ", {make_item(ATTR_PART, "GAMES"), make_item(ATTR_FILE, "a.txt")});
  activate(0);
  inf[1].csp = 3; // beyond the table: put back on its first position
  FILE_ZAP scratch, r = item_rec("", "new", "txt", "B", "D");
  insert(fcfbd, &scratch, &r, lbuff);
  std::string file = read_file(base);
  run(KC_F5, 0);
  EXPECT_EQ(file, read_file(base));
  EXPECT_EQ("new.txt", names(1));
  EXPECT_EQ(0, inf[1].csp);
  EXPECT_TRUE(memcon_snaps().empty());
}

TEST_F(Copy, RefusedIntoADiskTableAndNothingFromAnEmptyPanel) {
  start();
  disk_at(0, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "a.txt")});
  activate(1);
  run(KC_F5, 1); // the right panel is empty
  EXPECT_TRUE(memcon_snaps().empty());
  base_at(1, "");
  FILE_ZAP scratch, r = item_rec("", "x", "", "B", "D");
  insert(fcfbd, &scratch, &r, lbuff);
  base_at(1, "");
  activate(1);
  std::string file = read_file(base);
  memcon_snap();
  keys({K_ENTER});
  run(KC_F5, 1);
  EXPECT_NE(memcon_snaps()[0].find("You can't Copy/Move the item"), std::string::npos);
  EXPECT_EQ(file, read_file(base));
}

TEST_F(Copy, BetweenCatalogPartsBoxDiskAndNoteAreKeptAndNdiskBecomesOne) {
  FILE_ZAP doom = item_rec("\\GAMES", "doom", "exe", "BOXG", "DG", "the note", 99);
  doom.ndsk = 3;
  std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
  recs.push_back(doom);
  start(recs);
  base_at(0, "\\GAMES", 1);
  base_at(1, "");
  activate(0);
  keys({K_ENTER});
  run(KC_F5, 0);
  FILE_ZAP copy = rec("", "doom", "exe");
  FILE_ZAP want = doom;
  put_field(want.path, 79, "");
  want.ndsk = 1;
  EXPECT_TRUE(same_bytes(want, copy));
  EXPECT_TRUE(memcon_snaps().empty()) << "no note question from a BASE table";
  EXPECT_EQ(3, int(rec("\\GAMES", "doom", "exe").ndsk));
}

TEST_F(Copy, IntoThePartTheSourceShowsEveryItemCollidesWithItself) {
  FILE_ZAP doom = item_rec("", "doom", "exe", "BOXG", "DG", "note", 99);
  doom.ndsk = 3;
  start({doom});
  base_at(0, "");
  base_at(1, "");
  activate(0);
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER}); // " Overwrite "
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps()[0].find("The item S:\\doom.exe"), std::string::npos);
  ASSERT_EQ(1u, records().size());
  doom.ndsk = 1;
  EXPECT_TRUE(same_bytes(doom, records()[0]));
}

TEST_F(Copy, ThePanelNeverShownBeforeIsShownAsTheTargetAndCanTakeTheFocus) {
  start({item_rec("", "a", "txt", "B", "D")});
  ASSERT_EQ(0, inf[0].flagm); // the left panel of start-up: the root, never drawn
  keys({K_ENTER, K_ENTER});   // the dialog, " Overwrite " (the same part as the right panel)
  run(KC_F5, 1);
  EXPECT_EQ(PF_CREATED | PF_SHOWN, inf[0].flagm & (PF_CREATED | PF_SHOWN));
  EXPECT_EQ("a.txt", names(0));
  EXPECT_EQ(0, dispatch_key(KC_TAB, 1));
  EXPECT_TRUE(inf[0].flagm & PF_ACTIVE);
}

TEST_F(Copy, FiveSelectedItemsShowFiveProgressWindowsEachFullForATenthOfASecond) {
  std::vector<FILE_ZAP> recs;
  for (const char* n : {"f1", "f2", "f3", "f4", "f5"})
    recs.push_back(item_rec("\\SRC", n, "", "B", "D"));
  start(recs);
  base_at(0, "\\SRC");
  base_at(1, "");
  activate(0);
  select(0, {"f1", "f2", "f3", "f4", "f5"});
  keys({K_ENTER});
  run(KC_F5, 0);
  expect_full_bars(5);
  for (int i = 0; i < 5; i++)
    EXPECT_NE(memcon_pauses()[i].screen.find("S:\\f" + std::to_string(i + 1) + "."),
              std::string::npos);
  EXPECT_EQ(live(""), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5"}));
}

TEST_F(Copy, AWriteFailureStopsTheCopyAndTheCatalogHoldsExactlyWhatWasReportedStored) {
  struct {
    rlim_t extra; // bytes the limit leaves for new records
    const char* reason;
  } cases[] = {{2 * 175, "File too large"}, {2 * 175 + 50, "File too large"}};
  std::vector<FILE_ZAP> recs;
  for (const char* n : {"f1", "f2", "f3", "f4", "f5"})
    recs.push_back(item_rec("\\SRC", n, "", "B", "D"));
  start(recs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    base_at(0, "\\SRC");
    base_at(1, "");
    activate(0);
    select(0, {"f1", "f2", "f3", "f4", "f5"});
    keys({K_ENTER});
    memcon_snap();
    keys({K_ENTER}); // " Ok " to the error
    {
      FileSizeLimit limit(5 * 175 + c.extra);
      run(KC_F5, 0);
    }
    std::string error = memcon_snaps().back();
    EXPECT_NE(error.find("Can't write the catalog BASE.FBD:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The progress window of f3 stays above it, its bar half full.
    EXPECT_NE(error.find("Copying the item"), std::string::npos);
    EXPECT_NE(dump_text_row(error, 10).find("█████████▒▒▒▒▒▒▒▒▒"), std::string::npos) << error;
    if (c.extra == 2 * 175) expect_golden_text("copy-write-failed", error);
    // f1 and f2 were shown stored and are in the file; f3 to f5 stay selected.
    EXPECT_EQ(2u, memcon_pauses().size());
    EXPECT_EQ(live(""), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(3, inf[0].sel);
    EXPECT_EQ("f1 f2", names(1));
    // The catalog is sound: no part of a record is left, and reopened, it lists the same.
    EXPECT_EQ(7u * 175, read_file(base).size());
    closef(fcfbd);
    fcfbd = openf("BASE.FBD");
    ASSERT_GE(fcfbd, 0) << openf_error();
    base_at(1, "");
    EXPECT_EQ("f1 f2", names(1));
    // The next case starts from the five records again, on a fresh screen.
    closef(fcfbd);
    write_records(base, recs);
    fcfbd = openf("BASE.FBD");
    memcon_install();
    bios_set_mode(3);
  }
}

#ifdef TAVORN_FBD_BIN
// A user and mount namespace of the child's own, uid and gid mapped to themselves, with a 16 KB
// tmpfs over `folder`; false where the system allows none.
bool small_disk_at(const std::string& folder) {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  auto put = [](const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return ok;
  };
  put("/proc/self/setgroups", "deny");
  if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return false;
  return mount("none", folder.c_str(), "tmpfs", 0, "size=16k") == 0;
}

// The catalog on a disk that fills during a Copy of 200 items: the window names the full disk,
// the file ends with its last whole record, and tavorn-fbd check finds nothing wrong with it.
TEST_F(Copy, ADiskThatFillsLeavesOnlyWholeRecordsAndASoundCatalog) {
  std::string small = dir.file("small");
  mkdir(small.c_str(), 0700);
  pid_t pid = fork();
  if (pid == 0) {
    if (!small_disk_at(small) || chdir(small.c_str()) != 0) _exit(99);
    base = small + "/BASE.FBD";
    start();
    std::vector<std::string> files;
    for (int k = 0; k < 200; k++) files.push_back("f" + std::to_string(k) + ".txt");
    diskette(files);
    base_at(1, "");
    activate(0);
    for (int i = 0; i < inf[0].load; i++) tab[0][i].color = COLOR_SELECTED;
    inf[0].sel = inf[0].load;
    keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the note question
    memcon_snap();
    keys({K_ENTER}); // " Ok " to the error
    run(KC_F5, 0);
    bool said = memcon_snaps().back().find("No space left on device") != std::string::npos;
    stop_tavorn(mode);
    started = false;
    struct stat st;
    bool whole = stat("BASE.FBD", &st) == 0 && st.st_size > 0 && st.st_size % 175 == 0;
    // Its output goes elsewhere: this disk is full.
    bool checked = std::system(TAVORN_FBD_BIN " check BASE.FBD >/dev/null 2>&1") == 0;
    _exit(said && whole && checked ? 0 : 1 + said + 2 * whole + 4 * checked);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no user namespace with a tmpfs here";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1 + said + 2 x whole records + 4 x check passed";
}
#endif

} // namespace
