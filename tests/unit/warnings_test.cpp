// The warnings table shown in a red window with " Ok ", and the upper-casing of part names.
#include "catalog/part_name.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "screen/video.h"
#include "screen/warnings.h"
#include "test_support.h"

#include <string>

namespace {

TEST(Struprr, LatinAndCyrillicLettersOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc\xA0\xAF\xE0\xEF", "ABC\x80\x8F\x90\x9F"}, // abc а п р я
      {"Games-1.x", "GAMES-1.X"},
      {"\xF1\x80z", "\xF1\x80Z"}, // ё and upper-case А stay
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    struprr(s.data());
    EXPECT_EQ(s, c.out) << c.in;
  }
}

struct Warnings : ::testing::Test {
  void SetUp() override {
    memcon_install();
    rows = 24;
    maxitems = 576;
  }
};

TEST_F(Warnings, EachWarningWaitsForOkAndLeavesTheScreenAsItWas) {
  const char* texts[] = {"to allocate more then 576 items",
                         "to the DISK table",
                         "from the DISK table",
                         "You can't Input/Edit the item",
                         "at the BASE table",
                         "You can't Delete the item",
                         "You can't create the Part",
                         "You can't Move/Rename the item",
                         "Sorry there is no TAVORN.HLP"};
  for (int num = 0; num < 9; num++) {
    memcon_install();
    std::string before = memcon_dump();
    memcon_snap();
    memcon_key(0x1C0D);
    message(num, 576);
    ASSERT_EQ(memcon_snaps().size(), 1u);
    EXPECT_NE(memcon_snaps()[0].find(texts[num]), std::string::npos) << num;
    EXPECT_NE(memcon_snaps()[0].find(" Ok "), std::string::npos) << num;
    EXPECT_EQ(memcon_dump(), before) << num;
  }
}

TEST_F(Warnings, DeleteWarningGeometry) {
  memcon_snap();
  memcon_key(0x011B);
  message(5);
  // The window of " Warning \nYou can't Delete the item\nat the DISK table\n" spans columns 23
  // to 57 and rows 5 to 12; its frame rows 6 to 10, columns 25 to 53, all in 4Fh.
  expect_golden_text("warning-delete-at-disk-table", memcon_snaps()[0]);
}

} // namespace
