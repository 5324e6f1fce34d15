// The options of the program: -a and -b give drives A: and B: an image file, a block device or
// a folder of images, and may be given again, the drive then holding a list of images in the
// order given. A path that does not exist is no error here, since the drive then reads as a
// drive without a diskette; a folder without images is. --help (-h) and --version (-V) answer
// on standard output and end the program. Options are read as every Debian program reads them
// (getopt_long): -aIMAGE, -a IMAGE, and -- before anything that is no option.
#include "app/command_line.h"
#include "commands/command_table.h"
#include "diskette/drive_images.h"
#include "diskette/drives.h"
#include "diskette/image_files.h"

#include <cerrno>
#include <cstring>
#include <getopt.h>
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
    "  -h, --help     this text\n"
    "  -V, --version  the name and version\n"
    "\n"
    "Keys (F1 in the program shows the whole help):\n";

// One line a command, from the command table, so that the usage text and the program agree.
void print_keys(std::FILE* out) {
  for (int i = 0; i < command_count; i++)
    if (command_table[i].keys)
      std::fprintf(out, "  %-16s %s\n", command_table[i].keys, command_table[i].summary);
}

// The help and the version end the program: 0 once they are written, or 1 with the reason when
// standard output cannot take them (a full disk, a closed pipe).
int output_status(std::FILE* out, std::FILE* err) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "tavorn: standard output: %s\n", std::strerror(errno ? errno : EIO));
  return 1;
}

// The option getopt_long stopped at: a short one by its letter (it may stand among others, as
// in -xa), a long one as it was written.
const char* option_named(char** argv) {
  static char one[3] = "-?";
  const char* last = argv[optind - 1];
  if (optopt == 0 || std::strncmp(last, "--", 2) == 0) return last;
  one[1] = static_cast<char>(optopt);
  return one;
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
  static const option LONG[] = {{"help", no_argument, nullptr, 'h'},
                                {"version", no_argument, nullptr, 'V'},
                                {nullptr, 0, nullptr, 0}};
  std::vector<std::string> drives[2];
  opterr = 0; // the messages are the program's own, named "tavorn" whatever argv[0] says
  optind = 0;
  for (int c; (c = getopt_long(argc, argv, ":a:b:hV", LONG, nullptr)) != -1;) {
    switch (c) {
    case 'h':
      std::fprintf(out, "%s%s", USAGE, HELP);
      print_keys(out);
      return output_status(out, err);
    case 'V': std::fprintf(out, "tavorn %s\n", VERSION); return output_status(out, err);
    case 'a':
    case 'b':
      if (int status = images_of(optarg, &drives[c - 'a'], err)) return status;
      break;
    case ':': return usage(err, "option needs an argument", option_named(argv));
    default: return usage(err, "unknown option", option_named(argv));
    }
  }
  if (optind < argc) return usage(err, "unexpected argument", argv[optind]);
  for (int d = 0; d < 2; d++) {
    char letter = static_cast<char>('A' + d);
    if (drives[d].empty()) continue;
    drive_map(letter, drives[d][0].c_str());
    for (size_t k = 1; k < drives[d].size(); k++) drive_add_image(letter, drives[d][k].c_str());
  }
  return -1;
}
