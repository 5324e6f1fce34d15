// The upper-casing of part names: Latin letters and the Cyrillic letters of code page 866, by the
// one case table the catalog's search uses too.
#include "commands/part_name.h"
#include "catalog/letter_case.h"

// ё (F1h) and everything else stay as they are.
void struprr(char* s) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(s); *p; p++) *p = cp866_upper(*p);
}
