// The notes files of a diskette read from any bytes: the input as DESCRIPT.ION given to a table
// of items whose names it may hold, and as FILE_ID.DIZ made into one note.
#include "catalog/disk_notes.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const names[] = {"README  TXT", "GAMES      ", "..         ", "A       B  ",
                                      "LONGNAMETXT"};
  std::vector<ITEM_STRU> items(sizeof names / sizeof *names);
  for (size_t i = 0; i < items.size(); i++) {
    std::memset(&items[i], ' ', sizeof items[i]);
    std::memcpy(items[i].name, names[i], 8);
    std::memcpy(items[i].ext, names[i] + 8, 3);
  }
  descript_notes(data, size, items.data(), static_cast<int>(items.size()));
  char note[60];
  if (diz_note(data, size, note) == 1)
    for (char c : note)
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap(); // control characters dropped
  return 0;
}
