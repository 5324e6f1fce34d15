// tavorn-fbd stats: the figures of catalog_figures, the ones the Boxes window shows, as CSV in
// UTF-8: dates as YYYY-MM-DD (blank when no file is dated), the serial as DOS shows it, size
// and free space blank when not known, the blank box as an empty field.
#include "tools/fbd_stats.h"
#include "base/cp866.h"
#include "catalog/box_figures.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "tools/fbd_catalog_arg.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A text field as CSV: quoted where a comma, a quote or a leading blank needs it.
std::string csv_text(const char* f, int width) {
  // The field is taken by its width, with no terminator expected. Trailing blanks go before the
  // conversion, while one character is still one byte.
  std::string s(f, static_cast<size_t>(width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  s = cp866_text_to_utf8(s);
  if (s.find_first_of(",\"\n") == std::string::npos && (s.empty() || s[0] != ' ')) return s;
  std::string q = "\"";
  // A quote inside the text is doubled, so A"B becomes "A""B".
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Unpacks a DOS date: years since 1980 in the top seven bits, then four bits of month and five of
// day. 7050 is 13, 12 and 10, so 1993-12-10. Zero stands for no date.
std::string date_csv(uint16_t w) {
  if (w == 0) return "";
  char t[16];
  std::snprintf(t, sizeof t, "%04d-%02d-%02d", (w >> 9) + 1980, (w >> 5) & 15, w & 31);
  return t;
}

// Only negative values mean not known; 0 is a real figure and is printed.
std::string known(long long v) {
  return v < 0 ? "" : std::to_string(v);
}

// The heading and the format string must keep the same columns in the same order; disk_rows has
// the same tie.
void box_rows(const CATALOG_FIGURES& f) {
  std::printf("box,disks,files,parts,bytes,first_date,last_date\n");
  for (const BOX_FIGURES& b : f.boxes)
    std::printf("%s,%ld,%ld,%ld,%lld,%s,%s\n", csv_text(b.box, 6).c_str(), b.disks, b.files,
                b.parts, b.bytes, date_csv(b.first_date).c_str(), date_csv(b.last_date).c_str());
}

void disk_rows(const CATALOG_FIGURES& f) {
  std::printf("box,disk,files,parts,bytes,first_date,last_date,serial,size,free,first_part\n");
  for (const DISK_FIGURES& d : f.disks) {
    std::string serial = d.identities > 0 && d.has_serial ? serial_text(d.serial) : "";
    std::string part = d.files > 0 ? "S:" + csv_text(d.part, 79) : "";
    // Files in the root have a blank part, which would leave a bare S: here. A diskette without
    // files keeps the column empty, so the two cases stay apart.
    if (d.files > 0 && part == "S:") part = "S:\\";
    std::printf("%s,%s,%ld,%ld,%lld,%s,%s,%s,%s,%s,%s\n", csv_text(d.box, 6).c_str(),
                csv_text(d.disk, 5).c_str(), d.files, d.parts, d.bytes,
                date_csv(d.first_date).c_str(), date_csv(d.last_date).c_str(), serial.c_str(),
                known(d.size).c_str(), known(d.free).c_str(), part.c_str());
  }
}

} // namespace

int fbd_stats(const char* base, bool disks) {
  std::string file = catalog_to_read(base);
  if (file.empty()) return 2;
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 2;
  CATALOG_FIGURES f;
  // All figures are gathered before the first row is printed, so a read error leaves no
  // half-written CSV on standard output.
  bool whole = catalog_figures(fd, &f) != 0;
  closef(fd);
  if (!whole) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file.c_str());
    return 2;
  }
  if (disks)
    disk_rows(f);
  else
    box_rows(f);
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return 0;
}

int fbd_stats_command(const FBD_COMMAND& c, int argc, char** argv) {
  static const option LONG[] = {{"disks", no_argument, nullptr, 'd'},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  // Silences getopt's own messages, since the errors are worded below.
  opterr = 0;
  // In glibc, 0 makes getopt start afresh, whatever an earlier scan left behind.
  optind = 0;
  bool disks = false;
  std::string what;
  // GNU getopt moves operands behind the options, so --disks is normally accepted after BASE.FBD
  // too.
  for (int o; (o = getopt_long(argc, argv, ":h", LONG, nullptr)) != -1;) {
    if (o == 'h') return fbd_command_help(c);
    if (o == 'd') {
      disks = true;
      continue;
    }
    what = std::string("stats: unknown option ") + refused_option(argv);
    return fbd_usage_error(&c, what.c_str());
  }
  // What is left from optind on are the operands, and exactly one is wanted, the catalog.
  if (argc - optind != 1) {
    what =
        std::string("stats: ") + (argc - optind < 1 ? "too few arguments" : "too many arguments");
    return fbd_usage_error(&c, what.c_str());
  }
  return fbd_stats(argv[optind], disks);
}
