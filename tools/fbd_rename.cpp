// tavorn-fbd rename: the names are taken as a label holds them (code page 866, upper case,
// blank-padded to 6 and 5); an empty BOX is the records that carry no box.
#include "tools/fbd_rename.h"
#include "base/cp866.h"
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/part_name.h"
#include "tools/fbd_catalog_arg.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A name of up to width characters, blank-padded into f; false when it is longer or holds a
// character code page 866 does not have.
bool name_in(const std::string& utf8, int width, char* f) {
  std::string t = utf8_to_cp866(utf8);
  if (t.size() > static_cast<size_t>(width) ||
      std::count(t.begin(), t.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    return false;
  char text[8] = {};
  std::memcpy(text, t.data(), t.size());
  struprr(text);
  std::memset(f, ' ', static_cast<size_t>(width));
  std::memcpy(f, text, t.size());
  return true;
}

int usage(const std::string& why) {
  std::fprintf(stderr, "tavorn-fbd: %s\nusage: tavorn-fbd rename BASE.FBD BOX[/DISK] NEW\n",
               why.c_str());
  return 2;
}

} // namespace

bool finish_pending_rename(int fd, const char* file) {
  if (!rename_pending(fd)) return true;
  long changed = 0;
  errno = 0;
  if (!rename_resume(fd, &changed)) {
    std::fprintf(stderr, "tavorn-fbd: %s: can't write the catalog: %s\n", file,
                 std::strerror(errno ? errno : EIO));
    return false;
  }
  std::printf("A rename left under way is finished: %ld records\n", changed);
  return true;
}

int fbd_rename(const char* base, const char* which, const char* to) {
  RENAME r{};
  std::string w = which;
  size_t slash = w.find('/');
  r.whole_box = slash == std::string::npos;
  std::string box = w.substr(0, slash), disk = r.whole_box ? "" : w.substr(slash + 1);
  if (!name_in(box, 6, r.box) || !name_in(disk, 5, r.disk))
    return usage(w + ": a box has up to 6 characters, a disk up to 5");
  std::memcpy(r.new_box, r.box, 6);
  std::memcpy(r.new_disk, r.disk, 5);
  if (!(r.whole_box ? name_in(to, 6, r.new_box) : name_in(to, 5, r.new_disk)))
    return usage(std::string(to) + ": too long a name, or a character code page 866 lacks");
  std::string file = catalog_to_read(base);
  if (file.empty()) return 1;
  if (access(file.c_str(), F_OK) != 0) { // a rename makes no catalog
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", file.c_str(), std::strerror(errno));
    return 1;
  }
  int fd = openf(file.c_str());
  if (fd < 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", file.c_str(),
                 std::strcmp(openf_error(), "in use") == 0 ? "in use by a running tavorn"
                                                           : openf_error());
    return 1;
  }
  int status = finish_pending_rename(fd, file.c_str()) ? 0 : 1;
  long changed = 0;
  errno = 0;
  if (status == 0 && !rename_run(fd, r, &changed)) {
    std::fprintf(stderr, "tavorn-fbd: %s: can't write the catalog: %s\n", file.c_str(),
                 std::strerror(errno ? errno : EIO));
    status = 1;
  }
  closef(fd);
  if (status == 0) std::printf("%ld %s renamed\n", changed, changed == 1 ? "record" : "records");
  return status;
}
