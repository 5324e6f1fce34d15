// The names of diskette image files and the folders that hold them. A folder given for a drive
// or to the catalog tool stands for its image files, in the order a person numbers them.
#include "diskette/image_files.h"
#include "diskette/image_formats.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Raw dumps, then the archive formats the drives read (image_formats.h).
constexpr const char* IMAGE_EXTENSIONS[] = {".img", ".ima", ".vfd", ".flp", ".dsk", ".imd",
                                            ".td0", ".cqm", ".cfi", ".gz",  ".bz2", ".zip"};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

// The digit run from *i: its value's digits without leading zeros; *i moves past it.
std::string digit_run(const std::string& s, size_t* i) {
  size_t start = *i;
  while (*i < s.size() && is_digit(s[*i])) ++*i;
  size_t first = start;
  while (first + 1 < *i && s[first] == '0') first++;
  return s.substr(first, *i - first);
}

// <0, 0 or >0 as a comes before, ties with or comes after b in natural order.
int natural_compare(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      std::string x = digit_run(a, &i), y = digit_run(b, &j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (int c = x.compare(y)) return c;
      continue;
    }
    char x = folded(a[i++]), y = folded(b[j++]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return 0;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The images of the zip at path in natural order, when it is a zip holding more than one.
bool zip_images(const std::string& path, std::vector<std::string>* members) {
  unsigned char head[4];
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (image_format(head, n) != FORMAT_ZIP) return false;
  if (image_members(path, members) != 0 || members->size() < 2) return false;
  std::sort(members->begin(), members->end(), natural_less);
  return true;
}

} // namespace

const char* const IMAGE_NAMES = ".img, .ima, .vfd, .flp, .dsk, .imd, .td0, .cqm, .cfi, .gz, "
                                ".bz2, .zip";

bool is_image_name(const std::string& name) {
  for (const char* ext : IMAGE_EXTENSIONS) {
    size_t n = std::char_traits<char>::length(ext);
    if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, ext) == 0) return true;
  }
  return false;
}

bool natural_less(const std::string& a, const std::string& b) {
  int c = natural_compare(a, b);
  return c != 0 ? c < 0 : a < b;
}

int folder_images(const std::string& dir, std::vector<std::string>* out) {
  out->clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  std::vector<std::string> names;
  for (;;) {
    errno = 0; // readdir leaves it alone at the end, and the stat of a dangling link sets it
    dirent* e = readdir(d);
    if (!e) break;
    std::string name = e->d_name;
    if (name[0] != '.' && is_image_name(name) && is_regular_file(dir + "/" + name))
      names.push_back(name);
  }
  int err = errno;
  closedir(d);
  if (err) {
    errno = err;
    return -1;
  }
  std::sort(names.begin(), names.end(), natural_less);
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (const std::string& n : names) out->push_back(prefix + n);
  expand_zips(out);
  return 0;
}

void expand_zips(std::vector<std::string>* paths) {
  std::vector<std::string> all, members;
  for (const std::string& p : *paths) {
    if (!zip_images(p, &members)) {
      all.push_back(p);
      continue;
    }
    for (const std::string& m : members) all.push_back(p + "/" + m);
  }
  *paths = std::move(all);
}

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
