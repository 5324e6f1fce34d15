// The members' level of an archive item, made and matched in the catalog's one case table.
#include "catalog/archive_path.h"
#include "base/blank_strings.h"
#include "catalog/letter_case.h"

#include <cstring>

int archive_level(const char* name, const char* ext, char* level) {
  // Both lengths stop at the first blank, so DOOM and ZIP give 4 + 1 + 3 = 8 characters, and an
  // item with a blank extension gets no dot.
  int n = blnlen(name, 8), x = blnlen(ext, 3), k = 0;
  for (int i = 0; i < n; i++)
    level[k++] = static_cast<char>(cp866_upper(static_cast<unsigned char>(name[i])));
  if (x > 0) level[k++] = '.';
  for (int i = 0; i < x; i++)
    level[k++] = static_cast<char>(cp866_upper(static_cast<unsigned char>(ext[i])));
  return k;
}

bool archive_members_path(const char* path, const char* name, const char* ext, char* out) {
  char level[12];
  int n = blnlen(path, 79), len = archive_level(name, ext, level);
  // The backslash counts too: a path of 70 takes a level of at most 8. On false, out is left
  // untouched.
  if (n + 1 + len > 79) return false;
  // Blanking comes before path is read, so out must not be the same buffer as path.
  std::memset(out, ' ', 79);
  std::memcpy(out, path, static_cast<size_t>(n));
  out[n] = '\\';
  std::memcpy(out + n + 1, level, static_cast<size_t>(len));
  return true;
}

bool archive_level_is(const char* level, int len, const char* name, const char* ext) {
  char want[12];
  int n = archive_level(name, ext, want);
  if (n != len) return false;
  // Both sides are folded, since level may come in small letters while want is in capitals.
  for (int i = 0; i < n; i++)
    if (cp866_fold[static_cast<unsigned char>(level[i])] !=
        cp866_fold[static_cast<unsigned char>(want[i])])
      return false;
  return true;
}
