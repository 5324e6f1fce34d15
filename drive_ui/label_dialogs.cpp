// The dialogs on a diskette's label: creating one through the create call with the label
// attribute, editing its box and disk names and deleting it in the root directory, and the
// Label command's choice among them. Each leaves the result in the panel's label.
#include "diskette/fat_directory.h"
#include "diskette/fat_layout.h"
#include "diskette/volume_label.h"
#include "panels/panel_model.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cstdio>
#include <cstring>

namespace {

WINDW label_window(int attr) {
  return msg_window(5, 1, attr);
}

// One name field of the label in its own window; 0 on Esc.
int ask_label_part(const char* text, char* field) {
  WINDW ws = label_window(ATTR_WHITE);
  draw_msg(&ws, "%s%12c\n", text, ' ');
  int done = getstr(ws.ye - 3, ws.xb + 4, field, ATTR_CYAN);
  clear_msg(&ws);
  return done;
}

// The box field starts as the first 6 characters of from, the disk field as its last 5.
int ask_box(const char* title, const char* from, char* box /* 7 */) {
  std::memcpy(box, from, 6);
  box[6] = 0;
  char text[96];
  std::snprintf(text, sizeof text, "%s\nEnter the box name where is your diskette\n", title);
  return ask_label_part(text, box);
}

int ask_disk(const char* title, const char* from, char* disk /* 6 */) {
  std::memcpy(disk, from + 6, 5);
  disk[5] = 0;
  char text[96];
  std::snprintf(text, sizeof text, "%s\nEnter the name of this diskette\n", title);
  return ask_label_part(text, disk);
}

// What DOS refuses in a label, so that fsck.fat never calls one written here invalid: these
// characters, and control characters; a lower-case letter is written upper-cased.
bool label_fits(const char* label) {
  for (int i = 0; i < 11; i++) {
    auto c = static_cast<unsigned char>(label[i]);
    if (c < 0x20 || c == 0x7F || std::strchr("*?.,;:/\\|+=<>[]\"", c)) return false;
  }
  return true;
}

void upper_label(char* label) {
  for (int i = 0; i < 11; i++)
    label[i] = static_cast<char>(dos_upper(static_cast<unsigned char>(label[i])));
}

// The label typed: upper-cased, or refused with a warning (0) when DOS would refuse it.
int label_taken(char* label) {
  if (label_fits(label)) {
    upper_label(label);
    return 1;
  }
  WINDW ws = label_window(ATTR_RED);
  draw_msg(&ws,
           " Warning \nA label can't hold * ? . , ; : / \\ | + = < > [ ] \"\n"
           "nor a control character\n%12c\n",
           ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
  return 0;
}

// A failed write leaves the diskette as it was and the panel's label as it was, with blanks and
// not '@', so that the items never take '@' into their box and disk names.
void write_label(int nt, int drive, const char* stored, const char* shown_after) {
  if (set_disk_label(nt, drive, stored)) std::memcpy(inf[nt].label, shown_after, 11);
}

} // namespace

void creat_disk_label(int nt, int drive) {
  char* label = inf[nt].label;
  WINDW ws = label_window(ATTR_RED);
  draw_msg(&ws, " Warning \nThere is no lable on the diskette\nDo you wish to create it ?\n \n");
  const char* buttons[] = {" Create ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_WHITE);
  clear_msg(&ws);
  if (chc != 0) return;

  const char blanks[] = "           ";
  char box[7], disk[6];
  if (!ask_box(" Create the label ", blanks, box)) return;
  std::memcpy(label, box, 6);
  if (!ask_disk(" Create the label ", blanks, disk)) {
    std::memset(label, ' ', 11);
    return;
  }
  std::memcpy(label + 6, disk, 5);
  if (!label_taken(label)) {
    std::memset(label, ' ', 11);
    return;
  }
  create_disk_label(drive, label);
}

void edit_disk_label(int nt, int drive) {
  char* label = inf[nt].label;
  char box[7], disk[6];
  if (!ask_box(" Edit the label ", label, box)) return;
  if (!ask_disk(" Edit the label ", label, disk)) {
    std::memset(label, ' ', 11); // the diskette keeps its label
    return;
  }
  char shown[11], stored[11];
  std::memcpy(shown, box, 6);
  std::memcpy(shown + 6, disk, 5);
  if (!label_taken(shown)) return; // the diskette and the panel keep the label they had
  std::memcpy(stored, shown, 11);
  label_swap(stored, ' ', '@');
  label_swap(shown, '@', ' ');
  // A first byte E5h would mark the entry deleted: DOS keeps such a name as 05h.
  if (static_cast<unsigned char>(stored[0]) == DIR_DELETED) stored[0] = DIR_E5_NAME;
  write_label(nt, drive, stored, shown);
}

void del_disk_label(int nt, int drive) {
  char stored[11], blank[11];
  std::memcpy(stored, inf[nt].label, 11);
  label_swap(stored, ' ', '@');
  stored[0] = static_cast<char>(DIR_DELETED);
  std::memset(blank, ' ', 11);
  write_label(nt, drive, stored, blank);
}

void work_disk_label(int nt, int drive) {
  char found[11];
  int has_label = read_disk_label(drive, found);
  WINDW ws = label_window(ATTR_WHITE);
  draw_msg(&ws, " Label \nDo you wish to work with the\ndiskete's label ?\n%12c\n", ' ');
  if (!has_label) {
    const char* buttons[] = {" Create ", " Cancel ", ""};
    int chc = get_chc(&ws, buttons, ATTR_CYAN);
    clear_msg(&ws);
    if (chc != 0) return;
    std::memset(inf[nt].label, ' ', 11);
    creat_disk_label(nt, drive);
    return;
  }
  const char* buttons[] = {"  Edit  ", " Delete ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_CYAN);
  clear_msg(&ws);
  if (chc == 0) edit_disk_label(nt, drive);
  if (chc == 1) del_disk_label(nt, drive);
}
