// Reading a diskette's volume label through the directory search, and creating one through the
// create call with the label attribute, with the two dialogs that take its box and disk names.
#include "disk/volume_label.h"
#include "catalog/blank_strings.h"
#include "panels/panel_model.h"
#include "platform/drives.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/windows.h"

#include <cstring>

namespace {

void blanks_to_at(char* label, char from, char to) {
  for (int i = 0; i < 11; i++)
    if (label[i] == from) label[i] = to;
}

WINDW label_window(int attr) {
  return msg_window(5, 1, attr);
}

// One name field of the label in its own window; 0 on Esc.
int ask_label_part(const char* text, char* field) {
  WINDW ws = label_window(0x70);
  draw_msg(&ws, "%s%12c\n", text, ' ');
  int done = getstr(ws.ye - 3, ws.xb + 4, field, 0x30);
  clear_msg(&ws);
  return done;
}

} // namespace

int read_disk_label(int drive, char* label) {
  std::memset(label, ' ', 11);
  char pattern[8] = {static_cast<char>('A' + drive), ':', '\\', '*', '.', '*', 0};
  FIND_RESULT found;
  if (dos_findfirst(pattern, 0x08, &found) != 0) return 0;
  // The label comes back as an 8.3 name; its two halves together are the 11 characters.
  char padded[14];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, found.name, std::strlen(found.name));
  namesplit(padded, label, label + 8);
  blanks_to_at(label, '@', ' ');
  return 1;
}

void creat_disk_label(int nt, int drive) {
  char* label = inf[nt].label;
  WINDW ws = label_window(0x4F);
  draw_msg(&ws, " Warning \nThere is no lable on the diskette\nDo you wish to create it ?\n \n");
  const char* buttons[] = {" Create ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, 0x70);
  clear_msg(&ws);
  if (chc != 0) return;

  char box[7] = "      ";
  if (!ask_label_part(" Create the label \nEnter the box name where is your diskette\n", box))
    return;
  std::memcpy(label, box, 6);
  char disk[6] = "     ";
  if (!ask_label_part(" Create the label \nEnter the name of this diskette\n", disk)) {
    std::memset(label, ' ', 11);
    return;
  }
  std::memcpy(label + 6, disk, 5);

  blanks_to_at(label, ' ', '@');
  char path[16] = {static_cast<char>('A' + drive), ':', '\\'};
  std::memcpy(path + 3, label, 8);
  path[11] = '.';
  std::memcpy(path + 12, label + 8, 3);
  path[15] = 0;
  if (dos_create_label(path) < 0) std::memset(label, ' ', 11);
  blanks_to_at(label, '@', ' ');
}
