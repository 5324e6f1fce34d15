// The options of the program: -a and -b give drives A: and B: an image file or a block device;
// a path that does not exist is no error here, since the drive then reads as a drive without
// a diskette. --help and --version answer on standard output and end the program.
#include "app/command_line.h"
#include "commands/command_table.h"
#include "platform/drives.h"

#include <cstring>

namespace {

constexpr const char* VERSION = TAVORN_VERSION;

const char* const USAGE = "usage: tavorn [-a IMAGE] [-b IMAGE] [--help] [--version]\n";

const char* const HELP =
    "tavorn catalogues the files of your diskettes in BASE.FBD, in the current directory.\n"
    "\n"
    "  -a IMAGE   drive A: a FAT diskette image (.img, .ima, .vfd) or a device (/dev/fd0)\n"
    "  -b IMAGE   drive B:, the same\n"
    "  --help     this text\n"
    "  --version  the name and version\n"
    "\n"
    "Keys (F1 in the program shows the whole help):\n";

// One line a command, from the command table, so that the usage text and the program agree.
void print_keys(std::FILE* out) {
  for (int i = 0; i < command_count; i++)
    if (command_table[i].keys)
      std::fprintf(out, "  %-16s %s\n", command_table[i].keys, command_table[i].summary);
}

int usage(std::FILE* err, const char* what, const char* arg) {
  std::fprintf(err, "tavorn: %s: %s\n%sTry 'tavorn --help'.\n", what, arg, USAGE);
  return 2;
}

} // namespace

int read_command_line(int argc, char** argv, std::FILE* out, std::FILE* err) {
  const char* drives[2] = {nullptr, nullptr};
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0) {
      std::fprintf(out, "%s%s", USAGE, HELP);
      print_keys(out);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::fprintf(out, "tavorn %s\n", VERSION);
      return 0;
    }
    if (std::strcmp(a, "-a") == 0 || std::strcmp(a, "-b") == 0) {
      if (i + 1 >= argc) return usage(err, "option needs an image or device", a);
      drives[a[1] - 'a'] = argv[++i];
      continue;
    }
    return usage(err, a[0] == '-' ? "unknown option" : "unexpected argument", a);
  }
  for (int d = 0; d < 2; d++)
    if (drives[d]) drive_map(static_cast<char>('A' + d), drives[d]);
  return -1;
}
