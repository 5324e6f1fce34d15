// What a panel shows: the " Drive letter " question (S for the catalog, A, and B when the
// machine has a second diskette drive; arrows and Enter, the mouse, or the letter), the test
// read of the chosen drive with its retry prompt, which says why the read failed, and the label
// read that gives the panel its box and disk names.
#include "drive_ui/drive_choice.h"
#include "catalog/catalog_rules.h"
#include "diskette/drives.h"
#include "diskette/volume_label.h"
#include "panels/panel_model.h"
#include "platform/console.h"
#include "platform/system.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/video.h"
#include "screen/windows.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The reason line's room: the window stays within the screen with its frame and margins.
constexpr int REASON_WIDTH = 66;

// 'S', a drive number (0 for A), or -1 when the user cancelled.
int ask_source(int nt) {
  const char* buttons[] = {" S ", " A ", " B ", ""};
  if (!(bios_equipment() & 0x40)) buttons[2] = "";
  const char* side = nt == 0 ? "left" : "right";
  WINDW ws = msg_window(5, 1, ATTR_WHITE, inf[nt].xb, inf[nt].xb + 39);
  draw_msg(&ws, " Drive letter \nChoose %s drive\n%11c\n", side, ' ');
  write_string(ws.qy + 2, ws.xb + 11, side, ATTR_WHITE_YELLOW);
  // S, A and B (either case) choose their button at once, as the arrows and Enter do.
  int chc = get_chc_letters(&ws, buttons, ATTR_CYAN, "SAB");
  clear_msg(&ws);
  if (chc < 0) return -1;
  return chc == 0 ? 'S' : chc - 1;
}

// The root directory reads to its end: one that breaks off would list only the files before
// the break, and a Copy of them all would leave the others out without a word.
bool root_reads(int drive) {
  char pattern[] = "A:\\*.*";
  pattern[0] = static_cast<char>('A' + drive);
  FIND_RESULT f;
  int got = dos_findfirst(pattern, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH, &f);
  while (got == 0) got = dos_findnext(&f);
  return drive_error() == DRIVE_NOT_FOUND;
}

} // namespace

unsigned char choose_drive(int nt) {
  int drive = ask_source(nt);
  if (drive < 0) return 27;
  if (drive == 'S') return 'S';
  return read_drive(nt, drive);
}

unsigned char read_drive(int nt, int drive) {
  unsigned char sector[SECTOR_BYTES];
  while (abs_read(drive, 1, sector) != 0 || !root_reads(drive)) {
    int c = std::toupper(disk_error(drive));
    if (c == 27 || c == 'S') return static_cast<unsigned char>(c);
    drive = c - 0x41;
  }
  if (!read_disk_label(drive, inf[nt].label)) creat_disk_label(nt, drive);
  for (char& c : inf[nt].label)
    if (c == '@') c = ' ';
  mend_label(inf[nt].label); // a control character would go into every item of the diskette
  return static_cast<unsigned char>('A' + drive);
}

// The prompt names why the drive could not be read, on a line of its own under the first: the
// reason the drive calls kept, taken before anything else touches a drive.
unsigned char disk_error(int drive) {
  std::string why = drive_error_reason(drive, REASON_WIDTH);
  WINDW ws = msg_window(5, 1, ATTR_RED);
  tone(300, 200);
  char letter = static_cast<char>(drive + 0x41);
  draw_msg(&ws,
           " Error \nCan't read the disk in drive %c:\n%s\nPress ENTER to try again,ESC to abort\n"
           "or enter a different drive letter here %c:\n",
           letter, why.c_str(), letter);
  char current = letter;
  int pending_scan = -1; // a key without a character code gives 0, then its scan code
  for (;;) {
    write_char(ws.ye - 3, ws.xe - 7, current, ATTR_WHITE);
    goto_yx(ws.ye - 3, ws.xe - 7);
    setcursor(1);
    int c;
    if (pending_scan >= 0) {
      c = pending_scan;
      pending_scan = -1;
    } else {
      key k = prompt_key(); // a keyboard-only prompt: clicks meanwhile are dropped
      c = static_cast<unsigned char>(k.ch[0]);
      if (c == 0) pending_scan = static_cast<unsigned char>(k.ch[1]);
    }
    setcursor(0);
    if (c == 13 || c == 27) {
      clear_msg(&ws);
      return c == 27 ? 27 : static_cast<unsigned char>(current);
    }
    current = static_cast<char>(c);
  }
}
