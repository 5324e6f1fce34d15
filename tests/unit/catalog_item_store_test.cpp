// The date and time stamp of a stored item and the count of what a part holds.
#include "catalog/item_store.h"
#include "catalog_fixture.h"
#include "platform/memory_console.h"

namespace {

using ItemStore = CatalogTest;

TEST_F(ItemStore, SetdatetimeStampsThePresentMinuteInDosWords) {
  struct {
    DOS_DATE_TIME at;
    uint16_t date, time;
  } cases[] = {
      {{1994, 5, 3, 14, 37, 52, 40}, 0x1CA3, 0x74A0},
      {{1980, 1, 1, 0, 0, 59, 0}, 0x0021, 0x0000},
      {{2024, 12, 31, 23, 59, 1, 0}, 0x599F, 0xBF60},
  };
  open_base();
  for (const auto& c : cases) {
    clock_set(c.at);
    FILE_ZAP r = make_rec("", "STAMPED");
    setdatetime(&r);
    EXPECT_EQ(c.date, uint16_t(r.date.w)); // a copy: the packed field is not aligned
    EXPECT_EQ(c.time, uint16_t(r.time.w));
    EXPECT_EQ(0, r.time.x.sec);
    add(r);
  }
  clock_real();
  // The words lie little-endian at offsets 93 and 95 of each stored record.
  auto recs = file_records(base);
  ASSERT_EQ(3u, recs.size());
  auto* p = reinterpret_cast<unsigned char*>(&recs[0]);
  EXPECT_EQ(0xA3, p[93]);
  EXPECT_EQ(0x1C, p[94]);
  EXPECT_EQ(0xA0, p[95]);
  EXPECT_EQ(0x74, p[96]);
  EXPECT_EQ(14, recs[0].date.x.yer);
  EXPECT_EQ(5, recs[0].date.x.mon);
  EXPECT_EQ(3, recs[0].date.x.day);
  EXPECT_EQ(14, recs[0].time.x.hou);
  EXPECT_EQ(37, recs[0].time.x.min);
}

TEST_F(ItemStore, ScanFilesCountsLiveItemsDirectlyInThePart) {
  FILE_ZAP gone = make_rec("\\GAMES", "GONE");
  gone.deleted = '*';
  std::string deep = "\\" + std::string(70, 'D'); // a part whose own path is 71 characters
  write_records(base, {
                          make_rec("", "GAMES", "", ATTR_PART),
                          make_rec("\\GAMES", "..", "", ATTR_PART),
                          make_rec("", "EMPTY", "", ATTR_PART),
                          make_rec("\\EMPTY", "..", "", ATTR_PART),
                          make_rec("\\GAMES", "DOOM", "EXE"),
                          make_rec("\\GAMES", "OLD", "", ATTR_PART),
                          make_rec("\\GAMES\\OLD", "..", "", ATTR_PART),
                          make_rec("\\GAMES\\OLD", "PONG", "COM"),
                          gone,
                          make_rec("\\GAMESX", "OTHER"),
                          make_rec("", deep.substr(1, 8)),
                          make_rec(deep, "FULL", "", ATTR_PART),
                          make_rec(deep + "\\FULL", "INSIDE"), // 76 + 2 = 78 characters
                          make_rec("\\DOT", "..", "", ATTR_PART),
                          make_rec("\\DOT", ".profile"),
                      });
  open_base();
  struct {
    FILE_ZAP part;
    int count;
  } cases[] = {
      {make_rec("", "GAMES", "", ATTR_PART), 2},      // DOOM.EXE and the part OLD
      {make_rec("\\GAMES", "OLD", "", ATTR_PART), 1}, // PONG.COM
      {make_rec("", "EMPTY", "", ATTR_PART), 0},      // only its ".."
      {make_rec("", "DOT", "", ATTR_PART), 1},        // an item whose name begins with a dot
      {make_rec("", "NONE", "", ATTR_PART), 0},
      {make_rec(deep, "FULL", "", ATTR_PART), 1},
      {make_rec(std::string(79, 'Z'), "X", "", ATTR_PART), 0}, // its path would not fit
  };
  for (auto& c : cases) {
    FILE_ZAP scratch;
    EXPECT_EQ(c.count, scan_files(fd, &scratch, &c.part, 175)) << field(c.part.name, 8);
  }
}

} // namespace
