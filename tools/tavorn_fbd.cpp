// tavorn-fbd, the catalog tool for tests, benchmarks and users: dump BASE.FBD's live records
// as CSV, load a new catalog from such a CSV, and check a catalog for structural faults. It
// takes the catalog's lock like tavorn does, so it never reads or writes one that is in use.
#include "catalog/catalog_file.h"
#include "tools/fbd_check.h"
#include "tools/fbd_csv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage() {
  std::fprintf(stderr, "usage: tavorn-fbd dump BASE.FBD\n"
                       "       tavorn-fbd load FILE.csv BASE.FBD\n"
                       "       tavorn-fbd check BASE.FBD\n");
  return 2;
}

int open_for_reading(const char* name) {
  int fd = openf_read(name);
  if (fd < 0) std::fprintf(stderr, "tavorn-fbd: %s: %s\n", name, openf_error());
  return fd;
}

int dump(const char* name) {
  int fd = open_for_reading(name);
  if (fd < 0) return 1;
  static char out_buf[1 << 20];
  std::setvbuf(stdout, out_buf, _IOFBF, sizeof out_buf);
  std::fputs(CSV_HEADER, stdout);
  std::fputc('\n', stdout);
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP rec;
  while (scan_next(&s, &rec))
    if (rec.deleted != '*') std::fputs(record_to_csv(rec).c_str(), stdout);
  int failed = s.failed;
  scan_close(&s);
  closef(fd);
  if (std::fflush(stdout) != 0 || failed) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", name, failed ? "read error" : "write error");
    return 1;
  }
  return 0;
}

// Writes the records of the CSV into the open file; false with a message naming the line.
bool load_rows(const char* csv, std::FILE* in, int out) {
  CSV_READER r{in, 1, 1};
  std::vector<std::string> fields;
  std::string err;
  int got = csv_read_row(&r, &fields, &err);
  if (got == 1 && fields != csv_header_fields())
    got = -1, err = "header is not " + std::string(CSV_HEADER);
  if (got == 0) got = -1, err = "no header row";
  std::string block;
  while (got == 1 && (got = csv_read_row(&r, &fields, &err)) == 1) {
    FILE_ZAP rec;
    if (!csv_to_record(fields, &rec, &err)) {
      got = -1;
      break;
    }
    crypt(reinterpret_cast<unsigned char*>(&rec), sizeof rec);
    block.append(reinterpret_cast<char*>(&rec), sizeof rec);
    if (block.size() >= (1 << 20)) {
      if (write(out, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
      block.clear();
    }
  }
  if (got < 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: line %ld: %s\n", csv, r.row_line, err.c_str());
    return false;
  }
  if (got == 1 || write(out, block.data(), block.size()) != static_cast<ssize_t>(block.size()) ||
      fsync(out) != 0) {
    std::fprintf(stderr, "tavorn-fbd: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

// A new catalog only: it is written beside the target and linked into place when whole.
int load(const char* csv, const char* name) {
  struct stat st;
  if (stat(name, &st) == 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: already exists\n", name);
    return 1;
  }
  std::FILE* in = std::fopen(csv, "rb");
  if (!in) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", csv, std::strerror(errno));
    return 1;
  }
  std::string tmp = std::string(name) + ".load-XXXXXX";
  int out = mkstemp(tmp.data());
  if (out < 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", tmp.c_str(), std::strerror(errno));
    std::fclose(in);
    return 1;
  }
  fchmod(out, 0666 & ~umask(umask(0)));
  bool ok = load_rows(csv, in, out);
  std::fclose(in);
  close(out);
  if (ok && link(tmp.c_str(), name) != 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", name, std::strerror(errno));
    ok = false;
  }
  unlink(tmp.c_str());
  return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return dump(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "load") == 0) return load(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) {
    int fd = open_for_reading(argv[2]);
    if (fd < 0) return 1;
    int faults = check_catalog(fd, argv[2]);
    closef(fd);
    return faults == 0 ? 0 : 1;
  }
  return usage();
}
