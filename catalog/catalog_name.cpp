// The catalog's name looked up in its folder: the wanted name, or the one regular file whose
// name differs from it only in case (ASCII letters, as DOS names have).
#include "catalog/catalog_name.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

bool is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> case_variants(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  DIR* d = opendir(folder.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, name.c_str()) == 0 && name != e->d_name &&
        is_regular_file(folder + "/" + e->d_name))
      found.push_back(e->d_name);
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::string listed(const std::vector<std::string>& names) {
  std::string s;
  for (size_t k = 0; k < names.size(); k++)
    s += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return s;
}

} // namespace

std::string catalog_name(const std::string& folder, const std::string& name, std::string* why) {
  struct stat st;
  if (lstat((folder + "/" + name).c_str(), &st) == 0) return name;
  std::vector<std::string> others = case_variants(folder, name);
  if (others.empty()) return name;
  if (others.size() == 1) return others[0];
  *why = listed(others) + (others.size() == 2 ? " both" : " all") +
         " differ from it only in case; rename the one to use to " + name;
  return "";
}
