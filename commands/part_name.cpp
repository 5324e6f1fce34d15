// The upper-casing of part names: Latin letters and the Cyrillic letters of code page 866, whose
// upper-case forms lie 20h (а to п) and 50h (р to я) below them.
#include "commands/part_name.h"

// ё (F1h) and everything else stay as they are.
void struprr(char* s) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(s); *p; p++) {
    if (*p >= 'a' && *p <= 'z')
      *p -= 0x20;
    else if (*p >= 0xA0 && *p <= 0xAF)
      *p -= 0x20;
    else if (*p >= 0xE0 && *p <= 0xEF)
      *p -= 0x50;
  }
}
