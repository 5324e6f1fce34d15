// The block scan of the catalog: every whole record in slot order, deleted ones included,
// across block boundaries, stopping before a torn tail; and neither it nor the scan of one part
// moves the position that a change or delete_rec after a find works at.
#include "catalog/item_store.h"
#include "catalog_fixture.h"

namespace {

using CatalogScan = CatalogTest;

std::vector<FILE_ZAP> many(int n) {
  std::vector<FILE_ZAP> recs;
  for (int k = 0; k < n; k++) {
    FILE_ZAP r = make_rec("\\P" + std::to_string(k % 7), "F" + std::to_string(k), "TXT");
    r.size = k;
    if (k % 5 == 3) r.deleted = '*';
    recs.push_back(r);
  }
  return recs;
}

TEST_F(CatalogScan, DeliversEveryWholeRecordInSlotOrder) {
  for (int n : {0, 1, 1023, 1024, 1025, 2500}) {
    auto recs = many(n);
    write_records(base, recs, n % 2 ? std::string(174, 'x') : "");
    open_base();
    CAT_SCAN s;
    scan_open(&s, fd);
    FILE_ZAP r;
    size_t k = 0;
    while (scan_next(&s, &r)) {
      ASSERT_LT(k, recs.size());
      ASSERT_TRUE(same_bytes(recs[k], r)) << "slot " << k << " of " << n;
      k++;
    }
    EXPECT_FALSE(s.failed);
    scan_close(&s);
    EXPECT_EQ(recs.size(), k);
    closef(fd);
    fd = -1;
  }
}

// A scan between a find and its change or delete_rec (a panel refill, the counting of a part
// before Delete) leaves the position where the find left it: the found record is rewritten and
// nothing else.
TEST_F(CatalogScan, ScansBetweenAFindAndItsRewriteLeaveTheFoundRecord) {
  auto recs = many(1500);
  FILE_ZAP part = make_rec("", "P2", "", ATTR_PART), got;
  const char* scans[] = {"the whole catalog", "another part", "the count of a part"};
  for (int scan = 0; scan < 3; scan++)
    for (bool del : {false, true}) {
      SCOPED_TRACE(std::string(scans[scan]) + (del ? ", delete_rec" : ", change"));
      write_records(base, recs);
      open_base();
      FILE_ZAP want = make_rec("\\P4", "F1201", "TXT"); // slot 1201, live
      ASSERT_EQ(1, find(fd, &got, &want, 175));
      FILE_ZAP r;
      if (scan == 0) {
        CAT_SCAN s;
        scan_open(&s, fd);
        while (scan_next(&s, &r)) {
        }
        scan_close(&s);
      } else if (scan == 1) {
        PART_SCAN w;
        char path[79];
        put_field(path, 79, "\\P0");
        part_open(&w, fd, path);
        while (part_next(&w, &r)) {
        }
      } else {
        EXPECT_EQ(171, scan_files(fd, &r, &part, 175)); // 1500 / 7 records, less every fifth
      }
      put_field(got.info, 60, "rewritten");
      ASSERT_EQ(1, del ? delete_rec(fd, &got, 175) : change(fd, &got, 175));
      auto after = file_records(base);
      ASSERT_EQ(recs.size(), after.size());
      for (size_t k = 0; k < recs.size(); k++) {
        if (k != 1201) {
          ASSERT_TRUE(same_bytes(recs[k], after[k])) << "slot " << k;
          continue;
        }
        EXPECT_EQ("rewritten", field(after[k].info, 60));
        EXPECT_EQ(del ? '*' : ' ', after[k].deleted);
      }
      closef(fd);
      fd = -1;
    }
}

TEST(CatalogScanHandle, ScanOfAHandleThatIsNotOpenDeliversNothing) {
  CAT_SCAN s;
  scan_open(&s, -1);
  FILE_ZAP r;
  EXPECT_EQ(0, scan_next(&s, &r));
  EXPECT_TRUE(s.failed);
  scan_close(&s);
}

} // namespace
