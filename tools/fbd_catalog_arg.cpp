// The tool's catalog arguments, looked up with the catalog's own case rule, and opened for
// reading beside a running tavorn.
#include "tools/fbd_catalog_arg.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_name.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// The folder is what gets searched, the prefix what gets joined and printed: BASE.FBD gives the
// folder "." but the prefix "", so the resulting path gains no "./".
struct PLACE {
  std::string folder, name, prefix; // prefix: what goes before a name to make it a path
};

PLACE place_of(const std::string& given) {
  size_t slash = given.rfind('/');
  if (slash == std::string::npos) return {".", given, ""};
  // With the slash first, as in /BASE.FBD, cutting before it would leave an empty folder, so the
  // root is named outright.
  return {slash == 0 ? "/" : given.substr(0, slash), given.substr(slash + 1),
          given.substr(0, slash + 1)};
}

} // namespace

std::string catalog_to_read(const std::string& given) {
  PLACE p = place_of(given);
  std::string why, found = catalog_name(p.folder, p.name, &why);
  if (found.empty()) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", given.c_str(), why.c_str());
    return "";
  }
  // A name found in another case is only mentioned on standard error; reading goes on with it.
  if (found != p.name)
    std::fprintf(stderr, "tavorn-fbd: %s is missing; reading %s%s\n", given.c_str(),
                 p.prefix.c_str(), found.c_str());
  return p.prefix + found;
}

std::string catalog_to_make(const std::string& given) {
  PLACE p = place_of(given);
  struct stat st;
  std::string why, found = catalog_name(p.folder, p.name, &why);
  // lstat, unlike stat, also succeeds on a symbolic link that leads nowhere, so such a link counts
  // as existing too.
  if (lstat(given.c_str(), &st) == 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: already exists\n", given.c_str());
  } else if (found.empty()) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", given.c_str(), why.c_str());
  } else if (found != p.name) {
    std::fprintf(stderr, "tavorn-fbd: %s: already exists as %s\n", given.c_str(), found.c_str());
  } else {
    return given;
  }
  return "";
}

// A busy catalog costs only a message: the descriptor is still returned, and the caller closes it.
int open_for_reading(const std::string& file, int flags) {
  int fd = openf_read(file.c_str(), flags);
  if (fd < 0)
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", file.c_str(), openf_error());
  else if (openf_read_busy())
    std::fprintf(stderr, "tavorn-fbd: %s: a running tavorn has it open; read as it stands\n",
                 file.c_str());
  return fd;
}
