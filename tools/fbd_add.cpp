// tavorn-fbd add: the images of a box catalogued in one run. The command line is checked whole
// before the catalog is opened, so that a wrong one writes nothing; the catalog is then locked
// as tavorn locks it. Each image is read in drive A in turn; one that cannot be read is named
// with the reason and passed over, and a write that fails stops the run with what was stored
// reported.
#include "tools/fbd_add.h"
#include "base/cp866.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_name.h"
#include "catalog/catalog_rules.h"
#include "catalog/disk_identity_read.h"
#include "catalog/part_name.h"
#include "diskette/drives.h"
#include "diskette/fat_directory.h"
#include "diskette/image_files.h"
#include "diskette/volume_label.h"
#include "tools/fbd_add_follow.h"
#include "tools/fbd_add_image.h"
#include "tools/fbd_options.h"
#include "tools/fbd_rename.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each image is read in drive A or B, in turn: the next one is read while the archives of the
// one before are listed by a serving child and its records stored.
constexpr int DRIVES = 2;
constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

struct IMAGE {
  std::string path;
  std::string box; // code page 866, 6 characters: the box of an image without a label
};

struct ARGS {
  const char* base = nullptr;
  std::string file; // the catalog's file: base, or the one beside it in another case
  std::string part; // code page 866, "\A\B", or "" for the root
  bool flat = false, label = false, archives = true;
  bool keep = false;          // records of files gone from an image stay
  bool same_label_ok = false; // a diskette whose labels another one carries is catalogued too
  std::vector<IMAGE> images;
};

// The path field of a place of the catalog.
void put_place(char* path, const std::string& place) {
  std::memset(path, ' ', PATH_LEN);
  std::memcpy(path, place.data(), std::min<size_t>(place.size(), PATH_LEN));
}

// A text for the terminal: a name's control characters (an ESC from a zip member's name) are
// written \x1b, never sent as they are.
std::string shown(const std::string& text) {
  return escaped_text(text.data(), text.size());
}

// Text in code page 866, or false when it holds a character that code page 866 has not.
bool to_cp866(const std::string& utf8, std::string* out) {
  *out = utf8_to_cp866(utf8);
  return std::count(out->begin(), out->end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

// S:\PART as the catalog path of the part: "S:" may be left out and "/" stands for "\"; each
// level is a part's name as Make part takes it (upper-cased, at most 8 characters, no blank).
bool parse_part(const std::string& arg, std::string* part, std::string* err) {
  std::string t;
  if (!to_cp866(arg, &t)) return *err = arg + ": a character code page 866 does not have", false;
  if (t.size() >= 2 && t[1] == ':') {
    if (t[0] != 'S' && t[0] != 's') return *err = arg + ": not a part of the catalog (S:)", false;
    t.erase(0, 2);
  }
  std::replace(t.begin(), t.end(), '/', '\\');
  part->clear();
  size_t at = 0;
  while (at < t.size()) {
    size_t end = std::min(t.find('\\', at), t.size());
    std::string level = t.substr(at, end - at);
    at = end + 1;
    if (level.empty()) continue;
    if (level.size() > 8 || level.find(' ') != std::string::npos)
      return *err = arg + ": a part's name has at most 8 characters and no blank", false;
    char name[8], path[PATH_LEN];
    part_name_from(name, level.c_str());
    put_place(path, *part);
    if (const char* unfit = part_unfit(path, name)) {
      std::string why = unfit;
      std::replace(why.begin(), why.end(), '\n', ' ');
      return *err = arg + ": the part " + level + " can't be made " + why, false;
    }
    *part += "\\" + trimmed(name, 8);
  }
  return true;
}

// A box name as a label holds it: code page 866, upper-cased, cut to 6, blank-padded.
std::string box_name(const std::string& utf8) {
  std::string box = utf8_to_cp866(utf8).substr(0, 6);
  char text[7] = {};
  std::memcpy(text, box.data(), box.size());
  struprr(text);
  box = text;
  return box + std::string(6 - box.size(), ' ');
}

// Whether the create call takes a label of this box and a disk number.
bool box_fits_label(const std::string& box) {
  std::string label = box + "00001";
  std::replace(label.begin(), label.end(), ' ', '@');
  return dos_name_valid((label.substr(0, 8) + "." + label.substr(8)).c_str());
}

// The folder's own name, for a folder, or that of the folder a file lies in.
std::string folder_name(std::string path, bool folder) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path));
  return (folder ? p : p.parent_path()).filename().string();
}

// The images an argument stands for, each with the box it gives an image without a label.
bool add_images(const std::string& arg, const std::string* box, ARGS* a, std::string* err) {
  bool folder = is_folder(arg);
  std::vector<std::string> paths{arg};
  if (folder && folder_images(arg, &paths) != 0)
    return *err = arg + ": " + std::strerror(errno), false;
  if (!folder) expand_zips(&paths);
  if (paths.empty()) return *err = arg + ": no diskette images (" + IMAGE_NAMES + ") in it", false;
  std::string b = box ? *box : box_name(folder_name(arg, folder));
  if (a->label && !box_fits_label(b)) {
    std::string shown = cp866_text_to_utf8(trimmed(b.data(), 6));
    *err = box ? "--box " + shown + ": a label can't hold this box name"
               : arg + ": the box name " + shown + " (the folder's name) can't go on a label; " +
                     "name the box with --box";
    return false;
  }
  for (const std::string& p : paths) a->images.push_back({p, b});
  return true;
}

// The usage error of add: 2.
int usage_error(const FBD_COMMAND& c, const std::string& what) {
  return fbd_usage_error(&c, shown("add: " + what).c_str());
}

// 0 when the command line is sound, 2 after a usage error, or -1 after the help.
int read_args(const FBD_COMMAND& c, int argc, char** argv, ARGS* a) {
  static const option LONG[] = {
      {"box", required_argument, nullptr, 'x'},     {"flat", no_argument, nullptr, 'f'},
      {"label", no_argument, nullptr, 'l'},         {"keep", no_argument, nullptr, 'k'},
      {"same-label-ok", no_argument, nullptr, 's'}, {"no-archives", no_argument, nullptr, 'n'},
      {"help", no_argument, nullptr, 'h'},          {nullptr, 0, nullptr, 0}};
  std::string box;
  bool box_given = false;
  opterr = 0;
  optind = 0;
  for (int o; (o = getopt_long(argc, argv, ":h", LONG, nullptr)) != -1;) {
    std::string name = optarg ? optarg : "", text;
    switch (o) {
    case 'h': return fbd_command_help(c) == 0 ? -1 : 1;
    case 'x':
      if (!to_cp866(name, &text) || text.size() > 6 || text.empty())
        return usage_error(c, "--box " + name + ": a box name has 1 to 6 characters");
      box = box_name(name), box_given = true;
      break;
    case 'f': a->flat = true; break;
    case 'l': a->label = true; break;
    case 'k': a->keep = true; break;
    case 's': a->same_label_ok = true; break;
    case 'n': a->archives = false; break;
    case ':': return usage_error(c, std::string(refused_option(argv)) + " needs a name");
    default: return usage_error(c, std::string("unknown option ") + refused_option(argv));
    }
  }
  std::vector<const char*> plain(argv + optind, argv + argc);
  if (plain.size() < 3) return usage_error(c, "add needs the catalog, the part and an image");
  a->base = plain[0];
  std::string err;
  if (!parse_part(plain[1], &a->part, &err)) return usage_error(c, err);
  for (size_t k = 2; k < plain.size(); k++)
    if (!add_images(plain[k], box_given ? &box : nullptr, a, &err)) return usage_error(c, err);
  return 0;
}

// The progress bar on standard error, when that is a terminal.
struct PROGRESS {
  bool on;
  size_t total;
};

void progress_show(const PROGRESS& p, size_t done, const std::string& name) {
  if (!p.on) return;
  constexpr size_t WIDTH = 30;
  size_t full = done * WIDTH / std::max<size_t>(p.total, 1);
  std::string cut = name.size() > 28 ? "..." + name.substr(name.size() - 25) : name;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu %s\033[K", std::string(full, '#').c_str(),
               std::string(WIDTH - full, '.').c_str(), done, p.total, shown(cut).c_str());
  std::fflush(stderr);
}

void progress_clear(const PROGRESS& p) {
  if (p.on) std::fputs("\r\033[K", stderr);
}

struct TOTALS {
  long catalogued = 0, items = 0, fresh = 0, changed = 0, removed = 0;
  std::vector<std::string> skipped, failed;
};

std::string base_name(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The part an image gets under PART: its disk name as Make part would take it, or else the
// image's file name without its extension, or else its place in the list.
bool image_part(const std::string& part, const char* label, const IMAGE& img, int place,
                char* name) {
  char path[PATH_LEN];
  put_place(path, part);
  std::string stem = base_name(img.path);
  stem = utf8_to_cp866(stem.substr(0, stem.rfind('.')));
  char number[8];
  std::snprintf(number, sizeof number, "%05d", place);
  for (std::string text : {trimmed(label + 6, 5), stem, std::string(number)}) {
    part_name_from(name, text.c_str());
    if (name[0] != ' ' && !part_unfit(path, name)) return true;
  }
  return false;
}

// A line of the run, on standard output between two showings of the bar.
void say(const PROGRESS& p, const std::string& line) {
  progress_clear(p);
  std::printf("%s\n", shown(line).c_str());
  std::fflush(stdout);
}

// The write that failed, in the words of catalog_write: a short write means a full disk.
int write_failed(const std::string& file, int err) {
  std::fprintf(stderr, "tavorn-fbd: %s: can't write the catalog: %s\n", file.c_str(),
               std::strerror(err ? err : ENOSPC));
  return 1;
}

// The label an image without one gets: the box of its argument, the disk by its place (with
// --label, by the number after the box's highest).
void given_label(const IMAGE& img, int place, char* label) {
  char number[8];
  std::snprintf(number, sizeof number, "%05d", place % 100000);
  std::memcpy(label, img.box.data(), 6);
  std::memcpy(label + 6, number, 5);
}

// Writes the label an image without one gets, and reads it back.
bool write_label(int drive, const char* label, std::string* why) {
  char made[11];
  std::memcpy(made, label, 11);
  if (create_disk_label(drive, made) && read_disk_label(drive, made) &&
      std::memcmp(made, label, 11) == 0)
    return true;
  *why = std::string("its label could not be written: ") + drive_error_text(drive_error());
  return false;
}

// The image's own part, made when missing, with the note of the diskette's FILE_ID.DIZ: 1 when
// it was there, 2 when it was made now, 0 with why when an item is in the way, -1 when the
// catalog could not be written.
int make_image_part(int fd, const ARGS& a, const char* name, const std::string& where,
                    const IMAGE_PLAN& plan, std::string* why) {
  char path[PATH_LEN];
  put_place(path, a.part);
  FILE_ZAP blocker;
  int made = ensure_part(fd, path, name, &blocker, plan.has_note ? plan.note : nullptr);
  if (made == 0) *why = place_shown(where) + " is an item, not a part";
  return made;
}

// Whether an item that is no part has the image part's place: checked before the label is
// written, so that an image that cannot be catalogued is not written either.
bool part_blocked(int fd, const ARGS& a, const char* name) {
  FILE_ZAP part, found;
  char path[PATH_LEN];
  put_place(path, a.part);
  part_record(&part, path, name);
  return find(fd, &found, &part, sizeof part) && found.attr != ATTR_PART;
}

std::string image_line(const IMAGE& img, const char* label, const std::string& where,
                       const IMAGE_STORED& got) {
  std::string line = base_name(img.path) + "  " + cp866_text_to_utf8(trimmed(label, 6)) + "  " +
                     cp866_text_to_utf8(trimmed(label + 6, 5)) + "  " + place_shown(where) + "  " +
                     std::to_string(got.items) + (got.items == 1 ? " item" : " items");
  if (got.removed > 0) line += ", " + std::to_string(got.removed) + " removed";
  if (!got.skipped.empty()) line += ", " + std::to_string(got.skipped.size()) + " skipped";
  return line;
}

int make_part_path(int fd, const ARGS& a);

// What the run keeps between images: whether S:\PART is there yet (it is made with the first
// image that is catalogued, so that a run that catalogues nothing makes nothing), and for
// --label the highest disk number each box has.
struct RUN_STATE {
  bool part_made = false;
  std::map<std::string, long> numbers; // box (6, blank-padded) -> highest disk number
  KNOWN_IDS ids;
};

// The disk number of a label's disk name of five digits, else -1.
long disk_number(const char* disk) {
  long n = 0;
  for (int i = 0; i < 5; i++) {
    if (disk[i] < '0' || disk[i] > '9') return -1;
    n = n * 10 + (disk[i] - '0');
  }
  return n;
}

// The highest disk number of each box, from the catalog's records and the labels already on
// the run's images: a diskette labelled now is numbered after them all, so that it never gets
// the label of one already in the box.
void read_numbers(int fd, const ARGS& a, RUN_STATE* run) {
  auto take = [&](const char* box, const char* disk) {
    long n = disk_number(disk);
    long& high = run->numbers[std::string(box, 6)];
    if (n > high) high = n;
  };
  CAT_SCAN sc;
  FILE_ZAP rec;
  scan_open(&sc, fd);
  while (scan_next(&sc, &rec))
    if (rec.deleted != '*') take(rec.box, rec.disk);
  scan_close(&sc);
  for (const IMAGE& img : a.images) {
    drive_map('A', img.path.c_str());
    char label[11];
    if (read_disk_label(0, label)) take(label, label + 6);
  }
}

// An image as it is read before its records are stored: all that comes of the image alone.
struct PREPARED {
  int drive = 0;
  bool read = false;    // its label and part are known
  bool planned = false; // and its plan (else why says what failed)
  bool labelled = false;
  char label[11], name[8];
  std::string where, why;
  DISK_ID id;
  IMAGE_PLAN plan;
};

// Reads the image in `drive` into its plan, its archives handed to the serving child of the
// same number; what the catalog has to say of it comes when it is stored.
void prepare_image(const ARGS& a, const IMAGE& img, int place, int drive, RUN_STATE* run,
                   PREPARED* p) {
  *p = PREPARED{};
  p->drive = drive;
  drive_map(static_cast<char>('A' + drive), img.path.c_str());
  unsigned char sector[SECTOR_BYTES];
  if (abs_read(drive, 1, sector) != 0) {
    p->why = drive_error_text(drive_error());
    return;
  }
  p->labelled = read_disk_label(drive, p->label);
  mend_label(p->label); // a control character would go into its part's name and every record
  if (!p->labelled && a.label) place = static_cast<int>(++run->numbers[img.box]);
  if (!p->labelled) given_label(img, place, p->label);
  p->where = a.part;
  if (!a.flat) {
    if (!image_part(a.part, p->label, img, place, p->name)) {
      p->why = "its part would not fit in " + place_shown(a.part);
      return;
    }
    p->where += "\\" + trimmed(p->name, 8);
  }
  p->read = true;
  read_disk_identity(drive, p->label, &p->id);
  p->plan.archives = a.archives;
  p->planned = plan_image_start(drive, p->where, p->label, drive, &p->plan, &p->why);
}

// One image, read by prepare_image: 1 catalogued, 0 not (the reason in *why), -1 when the
// catalog could not be written (what was stored is in *got and *line, the error in *err), -2
// when S:\PART could not be made (said already).
int add_image(int fd, const ARGS& a, const IMAGE& img, RUN_STATE* run, PREPARED* p,
              std::string* line, std::string* why, IMAGE_STORED* got, int* err) {
  if (!p->read) return *why = p->why, 0;
  // The child's listing is taken whatever comes of the image, so that its slot is free again.
  if (p->planned) plan_image_finish(p->label, &p->plan);
  const char* label = p->label;
  const std::string& where = p->where;
  if (!a.flat && part_blocked(fd, a, p->name))
    return *why = place_shown(where) + " is an item, not a part", 0;
  const DISK_ID& id = p->id;
  std::vector<DISK_ID> kept = known_identities(fd, &run->ids, id.box, id.disk);
  int other = other_serial_at(kept, id);
  if (other >= 0 && !a.same_label_ok)
    return *why = other_serial_text(kept[static_cast<size_t>(other)], id) +
                  " (--same-label-ok catalogues it all the same)",
           0;
  if (!p->planned) return *why = p->why, 0;
  const IMAGE_PLAN& plan = p->plan;
  if (!run->part_made && make_part_path(fd, a) != 0) return -2;
  run->part_made = true;
  if (!p->labelled && a.label && !write_label(p->drive, label, why)) return 0;
  bool new_part = false;
  if (!a.flat) {
    int made = make_image_part(fd, a, p->name, where, plan, why);
    *err = errno;
    if (made <= 0) return made;
    new_part = made == 2;
  }
  got->skipped = plan.left_out;
  int stored = store_plan(fd, plan, got);
  // Only this diskette's own records follow it: under labels that another diskette carries
  // too, the records cannot tell the two apart. A part made now holds only what was stored.
  if (stored && !a.keep && other < 0 && !new_part)
    stored = remove_gone(fd, plan, where, label, &got->removed);
  if (stored && id.size >= 0) stored = store_identity(fd, id, &run->ids);
  *err = errno;
  *line = image_line(img, label, where, *got);
  return stored ? 1 : -1;
}

// Whether two paths name one file (an image given twice, or under two names): the second is
// then read only after the first is stored, as storing may write its label.
bool same_file(const std::string& x, const std::string& y) {
  struct stat a, b;
  return stat(x.c_str(), &a) == 0 && stat(y.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

void summary(const TOTALS& t, size_t images) {
  std::printf("%zu %s: %ld catalogued, %zu not catalogued; %ld %s (%ld new, %ld changed, %ld "
              "removed, %ld unchanged), %zu skipped\n",
              images, images == 1 ? "image" : "images", t.catalogued, t.failed.size(), t.items,
              t.items == 1 ? "item" : "items", t.fresh, t.changed, t.removed,
              t.items - t.fresh - t.changed, t.skipped.size());
  if (!t.skipped.empty()) std::printf("Skipped:\n");
  for (const std::string& s : t.skipped) std::printf("  %s\n", shown(s).c_str());
  if (!t.failed.empty()) std::printf("Not catalogued:\n");
  for (const std::string& s : t.failed) std::printf("  %s\n", shown(s).c_str());
}

// The catalog named, or the one file beside it whose name differs only in case (a catalog
// copied from a DOS diskette as base.fbd), as tavorn takes it; made empty when there is none.
int open_catalog(const std::string& given, std::string* opened, bool* fresh) {
  size_t slash = given.rfind('/');
  std::string folder = slash == std::string::npos ? "." : given.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : folder;
  std::string why, name = catalog_name(folder, given.substr(prefix.size()), &why);
  if (name.empty()) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", given.c_str(), why.c_str());
    return -1;
  }
  std::string& file = *opened = prefix + name;
  if (file != given)
    std::fprintf(stderr, "tavorn-fbd: %s is missing; adding to %s\n", given.c_str(), file.c_str());
  *fresh = access(file.c_str(), F_OK) != 0;
  int fd = openf(file.c_str());
  if (fd >= 0) return fd;
  if (std::strcmp(openf_error(), "in use") == 0)
    std::fprintf(stderr, "tavorn-fbd: %s: in use by a running tavorn; nothing written\n",
                 file.c_str());
  else
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", file.c_str(), openf_error());
  return -1;
}

// The parts of S:\PART that are missing, made from the root down as Make part makes them.
int make_part_path(int fd, const ARGS& a) {
  std::string path;
  size_t at = 1;
  while (at <= a.part.size() && !a.part.empty()) {
    size_t end = std::min(a.part.find('\\', at), a.part.size());
    char place[PATH_LEN], name[8];
    put_place(place, path);
    std::memset(name, ' ', 8);
    std::memcpy(name, a.part.data() + at, end - at);
    FILE_ZAP blocker;
    int made = ensure_part(fd, place, name, &blocker);
    if (made < 0) return write_failed(a.file, errno);
    path = a.part.substr(0, end);
    if (made == 0) {
      std::fprintf(stderr, "tavorn-fbd: %s is an item, not a part\n", place_shown(path).c_str());
      return 1;
    }
    at = end + 1;
  }
  return 0;
}

} // namespace

const char* fbd_add_usage() {
  return "add [--box NAME] [--flat] [--label] [--keep] [--same-label-ok] [--no-archives] "
         "BASE.FBD S:\\PART "
         "IMAGE_OR_FOLDER...";
}

const char* fbd_add_about() {
  return "Catalogues a box of diskette images into the part S:\\PART of BASE.FBD (made when\n"
         "missing): each image gets a part of its own in it, named for its disk name, with its\n"
         "files as F5 from a DISK table stores them and its directories as parts. A folder\n"
         "stands for its images in natural order. Run again, it follows each diskette: changed\n"
         "files updated in place, new ones added, the items of files gone from it removed.\n"
         "A diskette whose box and disk another one carries under another serial is passed\n"
         "over. An archive (ZIP, ARJ, LHA, ARC, PAK, CAB, RAR, 7-Zip, TAR) keeps its members\n"
         "under its item.\n\n"
         "  --box NAME  the box of an image without a label (else the folder's name); its\n"
         "              disk is its place in the list, 00001, 00002, ...\n"
         "  --flat      every image's files into S:\\PART itself\n"
         "  --label     also write that box and disk onto an image without a label\n"
         "  --keep      keep the items of files gone from an image\n"
         "  --same-label-ok  catalogue a diskette whose labels another one carries as well\n"
         "  --no-archives  an archive's item alone, without its members under it\n"
         "  -h, --help  this text\n";
}

int fbd_add(const FBD_COMMAND& c, int argc, char** argv) {
  ARGS a;
  if (int status = read_args(c, argc, argv, &a)) return status < 0 ? 0 : status;
  // Past a file-size limit a write then fails with EFBIG and says so, instead of the signal
  // ending the run without a word and with a record half written.
  signal(SIGXFSZ, SIG_IGN);
  bool fresh = false;
  int fd = open_catalog(a.base, &a.file, &fresh);
  if (fd < 0) return 1;
  if (!finish_pending_rename(fd, a.file.c_str())) {
    closef(fd);
    return 1;
  }
  int status = 0;
  RUN_STATE run;
  if (a.label) read_numbers(fd, a, &run);
  TOTALS t;
  PROGRESS bar{isatty(2) == 1, a.images.size()};
  size_t done = 0, read = 0; // images stored, images read
  PREPARED ahead[DRIVES];
  auto prepare = [&](size_t k) {
    prepare_image(a, a.images[k], static_cast<int>(k + 1), static_cast<int>(k % DRIVES), &run,
                  &ahead[k % DRIVES]);
  };
  for (; status == 0 && done < a.images.size(); done++) {
    const IMAGE& img = a.images[done];
    if (read == done) prepare(read++);
    if (read == done + 1 && read < a.images.size() && !same_file(img.path, a.images[read].path))
      prepare(read++);
    progress_show(bar, done, base_name(img.path));
    std::string line, why;
    IMAGE_STORED got;
    int err = 0;
    int r = add_image(fd, a, img, &run, &ahead[done % DRIVES], &line, &why, &got, &err);
    ahead[done % DRIVES].plan = IMAGE_PLAN{};
    if (r == -2) {
      status = 1;
      break;
    }
    if (r == 0) {
      t.failed.push_back(base_name(img.path) + "  " + why);
      say(bar, base_name(img.path) + "  not catalogued: " + why);
      continue;
    }
    t.catalogued += r == 1;
    t.items += got.items, t.fresh += got.fresh, t.changed += got.changed;
    t.removed += got.removed;
    for (const std::string& s : got.skipped) t.skipped.push_back(base_name(img.path) + "  " + s);
    if (!line.empty()) say(bar, line);
    if (r < 0) status = write_failed(a.file, err);
  }
  progress_clear(bar);
  for (int d = 0; d < DRIVES; d++) drive_map(static_cast<char>('A' + d), "");
  errno = 0;
  if (!flushf(fd) && status == 0) status = write_failed(a.file, errno);
  if (fresh && catalog_slots(fd) == 0) unlink(a.file.c_str()); // nothing was catalogued
  closef(fd);
  summary(t, done);
  return status != 0 || !t.failed.empty() ? 1 : 0;
}
