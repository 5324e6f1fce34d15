// tavorn-fbd find BASE.FBD MASK [TEXT]: the catalog's search, the one the Find window runs,
// printed as the dump prints records (its header first, then one row a hit, in slot order), so
// that the output is what the dump shows once filtered by the same mask and text.
#include "tools/fbd_find.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_search.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_csv.h"
#include "tools/fbd_output.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// MASK or TEXT in code page 866, NUL-ended; false with a message on standard error.
bool argument_in(const char* arg, int width, const char* what, char* out) {
  std::string err;
  if (!text_in_slow(CSV_FIELD{arg, std::strlen(arg)}, out, width, what, &err)) {
    std::fprintf(stderr, "tavorn-fbd: %s\n", err.c_str());
    return false;
  }
  out[width] = 0;
  return true;
}

} // namespace

int fbd_find(const char* base, const char* mask, const char* text) {
  char m[13], t[SEARCH_TEXT_MAX + 1];
  if (!argument_in(mask, 12, "MASK", m) || !argument_in(text, SEARCH_TEXT_MAX, "TEXT", t)) return 2;
  std::string file = catalog_to_read(base);
  if (file.empty()) return 2;
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 2;
  SEARCH_QUERY q;
  search_query(&q, m, t);
  OUT_BUF out;
  out_open(&out, 1);
  SEARCH s;
  search_open(&s, fd, &q);
  FILE_ZAP rec;
  long found = 0;
  out_text(&out, CSV_HEADER); // also when nothing matches: a CSV with no rows
  out_text(&out, "\n");
  while (out.err == 0 && search_next(&s, &rec)) {
    found++;
    out_wrote(&out, record_to_csv(rec, out_room(&out, CSV_ROW_MAX)));
  }
  bool read_failed = s.scan.failed;
  search_close(&s);
  closef(fd);
  bool written = out_close(&out);
  if (!written) std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(out.err));
  if (read_failed) std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file.c_str());
  if (!written || read_failed) return 2;
  return found ? 0 : 1;
}
