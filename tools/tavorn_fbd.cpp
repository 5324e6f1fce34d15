// tavorn-fbd, the catalog tool for tests, benchmarks and users: dump BASE.FBD's live records
// as CSV, load a new catalog from such a CSV, check a catalog for faults, find records as the
// Find window does, add the files of a box of diskette images, give the boxes' figures and the
// files kept on more than one diskette, rename a box or a diskette, publish the catalog as a
// static web site and print a box's inventory. It reads a catalog beside a running tavorn
// (saying so), makes only new catalogs with load, and adds to or renames in only a catalog that
// no tavorn has open.
#include "tools/fbd_add.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_check.h"
#include "tools/fbd_dump.h"
#include "tools/fbd_find.h"
#include "tools/fbd_load.h"
#include "tools/fbd_options.h"
#include "tools/fbd_rename.h"
#include "tools/fbd_report.h"
#include "tools/fbd_site.h"
#include "tools/fbd_stats.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* VERSION = TAVORN_VERSION;

enum { DUMP, LOAD, CHECK, FIND, ADD, STATS, DUPS, RENAME, HTML, REPORT, COMMANDS };

const FBD_COMMAND COMMAND[COMMANDS] = {
    {"dump", "dump BASE.FBD",
     "Writes the catalog's live records as CSV on standard output, a header line first.\n", 1, 1},
    {"load", "load FILE.csv BASE.FBD",
     "Makes the new catalog BASE.FBD from FILE.csv (- for standard input), all of it or\n"
     "nothing; a faulty row is named by its line and field, and BASE.FBD must not exist.\n",
     2, 2},
    {"check", "check BASE.FBD",
     "Lists the catalog's faults on standard output: a torn tail, parts without their \"..\",\n"
     "records whose part is missing, fields a record cannot hold, repeated keys.\n",
     1, 1},
    {"find", "find BASE.FBD MASK [TEXT]",
     "Writes the records whose name fits MASK (* for any characters, in any case) and whose\n"
     "box, disk or note holds TEXT (in any case), as dump writes them. Exit status 0 when\n"
     "any was found, 1 when none was.\n",
     2, 3},
    {"add", fbd_add_usage(), fbd_add_about(), 3, -1},
    {"stats", "stats [--disks] BASE.FBD",
     "Writes the figures of the Boxes window as CSV: a row a box (disks, files, parts, bytes,\n"
     "the dates of the oldest and newest file), or with --disks a row a diskette, with its\n"
     "serial number, size and free space where they are known and the first part it lies in.\n",
     1, 1},
    {"dups", "dups BASE.FBD",
     "Lists the files of the same name, extension, size and date kept on two or more\n"
     "diskettes, largest wasted bytes first, each copy with its place, box and disk. Exit\n"
     "status 0 when there are any, 1 when there are none.\n",
     1, 1},
    {"rename", "rename BASE.FBD BOX[/DISK] NEW",
     "Renames the box BOX (an empty BOX is the records without one), or its diskette DISK, to\n"
     "NEW in every record that carries it, in one durable step: a rename cut short is\n"
     "finished by the next rename or add.\n",
     3, 3},
    {"html", fbd_html_usage(), fbd_html_about(), 2, 2},
    {"report", fbd_report_usage(), fbd_report_about(), 1, 1},
};

int tool_help() {
  std::printf("usage: tavorn-fbd [-h|--help] [-V|--version] COMMAND [ARGUMENT]...\n\n"
              "The catalog tool of tavorn: the catalog BASE.FBD as CSV and back, its faults,\n"
              "its search, a box of diskette images catalogued in one run, the figures of its\n"
              "boxes and diskettes, the files kept twice, a box or a diskette renamed, the\n"
              "catalog as a web site and a box's printed inventory.\n\n");
  for (const FBD_COMMAND& c : COMMAND) std::printf("  tavorn-fbd %s\n", c.usage);
  std::printf(
      "\n'tavorn-fbd COMMAND --help' says more of one command; man tavorn-fbd has it all.\n");
  return fbd_output_status(0);
}

const FBD_COMMAND* command_named(const char* name) {
  for (const FBD_COMMAND& c : COMMAND)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

int run_plain(int which, char** arg) {
  switch (which) {
  case DUMP:
  case CHECK: {
    std::string file = catalog_to_read(arg[0]);
    if (file.empty()) return 1;
    return which == DUMP ? dump_catalog(file.c_str()) : check_catalog(file.c_str());
  }
  case LOAD: {
    std::string target = catalog_to_make(arg[1]);
    return target.empty() ? 1 : load_catalog(arg[0], target);
  }
  case DUPS: return fbd_dups(arg[0]);
  case RENAME: return fbd_rename(arg[0], arg[1], arg[2]);
  default: return fbd_find(arg[0], arg[1], arg[2] ? arg[2] : "");
  }
}

// The tool's own options, before the command.
int tool_options(int argc, char** argv, int* status) {
  static const option LONG[] = {{"help", no_argument, nullptr, 'h'},
                                {"version", no_argument, nullptr, 'V'},
                                {nullptr, 0, nullptr, 0}};
  opterr = 0;
  optind = 0;
  for (int c; (c = getopt_long(argc, argv, "+:hV", LONG, nullptr)) != -1;) {
    if (c == 'h') return *status = tool_help(), -1;
    if (c == 'V') {
      std::printf("tavorn-fbd %s\n", VERSION);
      return *status = fbd_output_status(0), -1;
    }
    std::string what = std::string("unknown option ") + refused_option(argv);
    return *status = fbd_usage_error(nullptr, what.c_str()), -1;
  }
  if (optind >= argc) return *status = fbd_usage_error(nullptr, "no command given"), -1;
  return optind;
}

} // namespace

int main(int argc, char** argv) {
  int status = 0;
  int at = tool_options(argc, argv, &status);
  if (at < 0) return status;
  const FBD_COMMAND* c = command_named(argv[at]);
  if (!c) {
    std::string what = std::string("unknown command ") + argv[at];
    return fbd_usage_error(nullptr, what.c_str());
  }
  int cargc = argc - at;
  char** cargv = argv + at;
  if (c == &COMMAND[ADD]) return fbd_output_status(fbd_add(*c, cargc, cargv));
  if (c == &COMMAND[STATS]) return fbd_output_status(fbd_stats_command(*c, cargc, cargv));
  if (c == &COMMAND[HTML]) return fbd_output_status(fbd_html(*c, cargc, cargv));
  if (c == &COMMAND[REPORT]) return fbd_output_status(fbd_report(*c, cargc, cargv));
  int first = fbd_plain_options(*c, cargc, cargv, &status);
  if (first < 0) return status;
  return fbd_output_status(run_plain(static_cast<int>(c - COMMAND), cargv + first));
}
