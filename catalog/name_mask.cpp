// The one name mask matcher, shared by selecting in a panel and by the search of the catalog.
#include "catalog/name_mask.h"
#include "catalog/letter_case.h"

namespace {

unsigned char letter(char c, bool any_case) {
  auto u = static_cast<unsigned char>(c);
  return any_case ? cp866_fold[u] : u;
}

bool field_fits(const char* field, const char* pattern, int width, bool any_case) {
  for (int i = 0; i < width && pattern[i] != '*'; i++)
    if (letter(pattern[i], any_case) != letter(field[i], any_case)) return false;
  return true;
}

} // namespace

int mask_fits(const char* name, const char* ext, const char* mask_name, const char* mask_ext,
              bool any_case) {
  return field_fits(name, mask_name, 8, any_case) && field_fits(ext, mask_ext, 3, any_case);
}
