// One map of long names per panel, filled with the table and emptied with it; only items that
// have a long name take room in it.
#include "panels/long_names.h"

#include <unordered_map>

namespace {

std::unordered_map<std::string, std::string> names[2];

std::string key_of(const ITEM_STRU& it) {
  return std::string(it.name, sizeof it.name) + std::string(it.ext, sizeof it.ext);
}

} // namespace

void long_names_clear(int nt) {
  names[nt].clear();
}

void long_name_set(int nt, const ITEM_STRU& it, const std::string& name) {
  names[nt][key_of(it)] = name;
}

const std::string* long_name_of(int nt, const ITEM_STRU& it) {
  if (names[nt].empty()) return nullptr;
  auto found = names[nt].find(key_of(it));
  return found == names[nt].end() ? nullptr : &found->second;
}
