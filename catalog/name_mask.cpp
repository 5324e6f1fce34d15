// The one name mask matcher, shared by selecting in a panel and by the search of the catalog.
#include "catalog/name_mask.h"

namespace {

bool field_fits(const char* field, const char* pattern, int width) {
  for (int i = 0; i < width && pattern[i] != '*'; i++)
    if (pattern[i] != field[i]) return false;
  return true;
}

} // namespace

int mask_fits(const char* name, const char* ext, const char* mask_name, const char* mask_ext) {
  return field_fits(name, mask_name, 8) && field_fits(ext, mask_ext, 3);
}
