// The CSV rows of a load from any bytes, read both ways at once: each row that the quick way
// takes must be a row the full reader reads as the same one-line row of 11 fields, whose
// record is sound and byte for byte the record the quick way made.
#include "fuzz/fuzz_support.h"
#include "tools/fbd_csv.h"
#include "tools/fbd_csv_reader.h"
#include "tools/fbd_faults.h"
#include "tools/fbd_row_quick.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The full way's record of the row just read, or false with its fault.
bool full_record(const CSV_READER& r, FILE_ZAP* rec) {
  if (r.nfields != CSV_FIELDS) return false;
  std::string err;
  bool sound = false;
  if (!csv_to_record(r.fields, rec, &err, &sound)) return false;
  return record_fault(*rec).empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = input_file(data, size);
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) __builtin_trap();
  CSV_READER r;
  csv_open(&r, fd);
  std::string err;
  int got = csv_read_row(&r, &err);
  for (int rows = 0; got == 1 && rows < 100000; rows++) {
    FILE_ZAP quick;
    std::memset(&quick, 0xA5, sizeof quick);
    size_t n = quick_row(r.buf + r.at, r.buf + r.end, &quick);
    if (n == 0 || rows % 3 == 2) {
      // Every third quick row is taken as the load takes it, the reader going on after it.
      if (n > 0) {
        csv_took_row(&r, n);
        continue;
      }
      got = csv_read_row(&r, &err);
      if (got == 1 && !r.blank) {
        FILE_ZAP full;
        full_record(r, &full);
      }
      continue;
    }
    long line = r.line;
    got = csv_read_row(&r, &err);
    FILE_ZAP full;
    std::memset(&full, 0x5A, sizeof full);
    if (got != 1 || r.blank || r.row_line != line || r.line != line + 1) __builtin_trap();
    if (!full_record(r, &full)) __builtin_trap();
    if (std::memcmp(&full, &quick, sizeof full) != 0) __builtin_trap();
  }
  csv_close(&r);
  close(fd);
  return 0;
}
