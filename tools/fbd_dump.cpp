// The dump: one sequential scan of the catalog, opened without building its index, each live
// record written as a CSV row straight into a large output buffer.
#include "tools/fbd_dump.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_csv.h"
#include "tools/fbd_output.h"

#include <cstdio>
#include <cstring>

int dump_catalog(const char* file) {
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 1;
  OUT_BUF out;
  out_open(&out, 1);
  out_text(&out, CSV_HEADER);
  out_text(&out, "\n");
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP rec;
  while (out.err == 0 && scan_next(&s, &rec))
    if (rec.deleted != '*') out_wrote(&out, record_to_csv(rec, out_room(&out, CSV_ROW_MAX)));
  bool read_failed = s.failed;
  scan_close(&s);
  closef(fd);
  bool written = out_close(&out);
  if (!written) std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(out.err));
  if (read_failed) std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file);
  return written && !read_failed ? 0 : 1;
}
