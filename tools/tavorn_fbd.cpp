// tavorn-fbd, the catalog tool for tests, benchmarks and users: dump BASE.FBD's live records
// as CSV, load a new catalog from such a CSV, check a catalog for faults, find records as the
// Find window does, add the files of a box of diskette images, give the boxes' figures and the
// duplicates, and rename a box or a diskette. It reads a catalog beside a
// running tavorn (saying so), makes only new catalogs with load, and adds only to a catalog that
// no tavorn has open.
#include "tools/fbd_add.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_check.h"
#include "tools/fbd_dump.h"
#include "tools/fbd_find.h"
#include "tools/fbd_load.h"
#include "tools/fbd_rename.h"
#include "tools/fbd_stats.h"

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
               "       tavorn-fbd add [--box NAME] [--flat] [--label] [--keep] [--same-label-ok] "
               "BASE.FBD S:\\PART IMAGE_OR_FOLDER...\n"
               "       tavorn-fbd stats BASE.FBD [--disks]\n"
               "       tavorn-fbd dups BASE.FBD\n"
               "       tavorn-fbd rename BASE.FBD BOX[/DISK] NEW\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "add") == 0) return fbd_add(argc - 2, argv + 2);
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
  if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "stats") == 0) {
    bool disks = argc == 4 && std::strcmp(argv[3], "--disks") == 0;
    if (argc == 4 && !disks) return usage();
    return fbd_stats(argv[2], disks);
  }
  if (argc == 3 && std::strcmp(argv[1], "dups") == 0) return fbd_dups(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "rename") == 0)
    return fbd_rename(argv[2], argv[3], argv[4]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "find") == 0)
    return fbd_find(argv[2], argv[3], argc == 5 ? argv[4] : "");
  return usage();
}
