// The block scan of the catalog: every whole record in slot order, deleted ones included,
// across block boundaries, stopping before a torn tail, and leaving the position after the
// record it delivered so that a change rewrites that record.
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

TEST_F(CatalogScan, ChangeAfterAScannedRecordRewritesIt) {
  write_records(base, many(1500));
  open_base();
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP r;
  while (scan_next(&s, &r) && r.size != 1200) {
  }
  scan_close(&s);
  put_field(r.info, 60, "found by scanning");
  ASSERT_EQ(1, change(fd, &r, 175));
  auto recs = file_records(base);
  EXPECT_EQ("found by scanning", field(recs[1200].info, 60));
  EXPECT_EQ("", field(recs[1199].info, 60));
  FILE_ZAP got;
  ASSERT_EQ(1, find(fd, &got, &r, 175));
  EXPECT_EQ("found by scanning", field(got.info, 60));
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
