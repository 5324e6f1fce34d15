// The options of the program: -a and -b give drives A: and B: an image file, a block device or
// a folder of images, and may be given again, the drive then holding a list of images in the
// order given. A path that does not exist is no error here, since the drive then reads as a
// drive without a diskette; a folder without images is. --help and --version answer on
// standard output and end the program.
#include "app/command_line.h"
#include "commands/command_table.h"
#include "diskette/drive_images.h"
#include "diskette/drives.h"
#include "diskette/image_files.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* VERSION = TAVORN_VERSION;

const char* const USAGE = "usage: tavorn [-a IMAGE]... [-b IMAGE]... [--help] [--version]\n";

const char* const HELP =
    "tavorn catalogues the files of your diskettes in BASE.FBD, in the current directory.\n"
    "\n"
    "  -a IMAGE   drive A: a FAT diskette image (.img, .ima, .vfd, .flp, .dsk; archived as\n"
    "             .imd, .td0, .cqm, .cfi, .gz, .bz2 or .zip), a device (/dev/fd0), or a\n"
    "             folder, which stands for its images in natural order (disk2 before\n"
    "             disk10); given more than once, the drive holds all the images in the\n"
    "             order given, and Ctrl+PgDn / Ctrl+PgUp put the next or the previous\n"
    "             image in the drive\n"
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

// The images one -a or -b stands for: a folder's image files, or the path itself. 0, or the
// status 2 after the message on err.
int images_of(const char* path, std::vector<std::string>* images, std::FILE* err) {
  if (!is_folder(path)) {
    std::vector<std::string> one{path};
    expand_zips(&one);
    images->insert(images->end(), one.begin(), one.end());
    return 0;
  }
  std::vector<std::string> found;
  if (folder_images(path, &found) != 0) {
    std::fprintf(err, "tavorn: %s: %s\n", path, std::strerror(errno));
    return 2;
  }
  if (found.empty()) {
    std::fprintf(err, "tavorn: %s: no diskette images (%s) in it\n", path, IMAGE_NAMES);
    return 2;
  }
  images->insert(images->end(), found.begin(), found.end());
  return 0;
}

} // namespace

int read_command_line(int argc, char** argv, std::FILE* out, std::FILE* err) {
  std::vector<std::string> drives[2];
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
      if (int status = images_of(argv[++i], &drives[a[1] - 'a'], err)) return status;
      continue;
    }
    return usage(err, a[0] == '-' ? "unknown option" : "unexpected argument", a);
  }
  for (int d = 0; d < 2; d++) {
    char letter = static_cast<char>('A' + d);
    if (drives[d].empty()) continue;
    drive_map(letter, drives[d][0].c_str());
    for (size_t k = 1; k < drives[d].size(); k++) drive_add_image(letter, drives[d][k].c_str());
  }
  return -1;
}
