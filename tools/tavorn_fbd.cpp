// tavorn-fbd, the catalog tool for tests, benchmarks and users: dump BASE.FBD's live records
// as CSV, load a new catalog from such a CSV, check a catalog for faults, find records as the
// Find window does, add the files of a box of diskette images, publish the catalog as a static
// web site and print a box's inventory. It reads a catalog beside a
// running tavorn (saying so), makes only new catalogs with load, and adds only to a catalog that
// no tavorn has open.
#include "tools/fbd_add.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_check.h"
#include "tools/fbd_dump.h"
#include "tools/fbd_find.h"
#include "tools/fbd_load.h"
#include "tools/fbd_report.h"
#include "tools/fbd_site.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tavorn-fbd dump BASE.FBD\n"
               "       tavorn-fbd load FILE.csv BASE.FBD   (FILE.csv - for standard input)\n"
               "       tavorn-fbd check BASE.FBD\n"
               "       tavorn-fbd find BASE.FBD MASK [TEXT]\n"
               "       tavorn-fbd add [--box NAME] [--flat] [--label] BASE.FBD S:\\PART "
               "IMAGE_OR_FOLDER...\n"
               "       tavorn-fbd html BASE.FBD DIR [--title TEXT]\n"
               "       tavorn-fbd report BASE.FBD [--box NAME] [--width N]\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "add") == 0) return fbd_add(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "html") == 0) return fbd_html(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "report") == 0) return fbd_report(argc - 2, argv + 2);
  bool dump = argc == 3 && std::strcmp(argv[1], "dump") == 0;
  bool check = argc == 3 && std::strcmp(argv[1], "check") == 0;
  if (dump || check) {
    std::string file = catalog_to_read(argv[2]);
    if (file.empty()) return 1;
    return dump ? dump_catalog(file.c_str()) : check_catalog(file.c_str());
  }
  if (argc == 4 && std::strcmp(argv[1], "load") == 0) {
    std::string target = catalog_to_make(argv[3]);
    return target.empty() ? 1 : load_catalog(argv[2], target);
  }
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "find") == 0)
    return fbd_find(argv[2], argv[3], argc == 5 ? argv[4] : "");
  return usage();
}
