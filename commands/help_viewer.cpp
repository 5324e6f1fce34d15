// The help viewer of F1: the help file page by page in a framed window over the middle of the
// screen, with "[ Next ]", "[ Previous ]" and "[ Cancel ]" at its foot, and PgDn, PgUp, Home and
// End to turn the pages. Each call opens the file,
// starts on page 1 with "[ Next ]" current and leaves the screen as it found it.
#include "commands/commands.h"
#include "commands/help_file.h"
#include "commands/menus.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/video.h"
#include "screen/warnings.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace {

constexpr int y1 = 2, y2 = 22, x1 = 12, x2 = 67;
constexpr int TEXT_Y = 3, TEXT_X = 15;
const MENU list[3] = {
    {"[ Next ]", ' ', 21, 19}, {"[ Previous ]", ' ', 21, 33}, {"[ Cancel ]", ' ', 21, 50}};
const int colors[4] = {ATTR_CYAN, ATTR_DARK_WHITE, ATTR_CYAN, ATTR_DARK_YELLOW};
enum { NEXT, PREVIOUS, CANCEL };

// Where reading stands: the byte read last, and whether the end of the file has been met.
struct READING {
  int fcn;
  char ch = 0;
  bool end = false;
};

bool next_byte(READING& r) {
  if (!r.end && !readch(r.fcn, &r.ch, 1)) r.end = true;
  return !r.end;
}

// From the first byte, to the byte after page p's marker; false when there is no page p.
bool seek_page(READING& r, int p) {
  restart_help(r.fcn);
  r.end = false;
  while (next_byte(r))
    if (r.ch == p) return next_byte(r);
  return false;
}

// One line, its first character in r.ch: up to LF, CR or FF, then one byte passed over (the LF
// of the pair), r.ch left on the next line's first character. Past 50 characters a line is cut.
void read_line(READING& r, char* field) {
  std::memset(field, ' ', HELP_WIDTH);
  field[HELP_WIDTH] = 0;
  for (int j = 0; r.ch != '\n' && r.ch != '\r' && r.ch != HELP_FF; j++) {
    if (j < HELP_WIDTH) field[j] = r.ch;
    if (!next_byte(r)) return;
  }
  if (next_byte(r)) next_byte(r);
}

// The page whose first character is in r.ch, on rows cleared of the page before; lines past the
// 17th are read but not shown. Reading stops on the next page's first character.
void show_page(READING& r) {
  fill_window(TEXT_Y, x1 + 1, TEXT_Y + HELP_ROWS - 1, x2 - 1, ' ', ATTR_CYAN);
  char field[HELP_WIDTH + 1];
  for (int i = 0; !r.end && r.ch != HELP_FF;) {
    bool hidden = r.ch == '-';
    read_line(r, field);
    if (!hidden && i < HELP_ROWS) write_string(TEXT_Y + i++, TEXT_X, field, ATTR_CYAN);
  }
  if (next_byte(r)) next_byte(r); // the next page's marker, then its first character
}

void draw_frame() {
  fill_window(y1, x1, y2, x2, ' ', ATTR_CYAN);
  draw_border(y1, x1, y2, x2, ATTR_CYAN, BORDER_DOUBLE);
  draw_border(20, x1, y2, x2, ATTR_CYAN, "\xC7\xC4\xB6\xBA\xBC\xCD\xC8\xBA"); // ╟─╢║╝═╚║
}

// The number of the last page: the highest whose marker is in the file. The search stops at
// the ninth, since the marker of a tenth would be the LF at the end of every line.
int last_page(READING& r) {
  int p = 1;
  while (p < HELP_PAGES && seek_page(r, p + 1)) p++;
  return p;
}

// PgDn and PgUp turn the page as Next and Previous do, Home goes to page 1 and End to the last;
// the button current stays as it was.
constexpr char PAGE_KEYS[] = {SC_PGDN, SC_PGUP, SC_HOME, SC_END, 0};

void browse(READING& r) {
  int p = 1, l = NEXT;
  bool restart = false; // page 1 is where the check for it left reading
  for (;;) {
    if (restart && !seek_page(r, p)) r.end = true;
    show_page(r);
    unsigned char page_key = 0;
    l = barorpad_menu(list, 3, colors, l, PAGE_KEYS, &page_key);
    int go = page_key == SC_PGDN ? NEXT : page_key == SC_PGUP ? PREVIOUS : l;
    if (page_key == SC_HOME || page_key == SC_END) {
      p = page_key == SC_HOME ? 1 : last_page(r);
      restart = true;
      continue;
    }
    if (go == CANCEL) return;
    if (go == NEXT) {
      restart = r.end;
      p = r.end ? 1 : p + 1;
    } else {
      restart = true;
      p = p > 1 ? p - 1 : 1;
    }
  }
}

} // namespace

// A help file without page 1 has nothing to show and no page to offer the buttons on: the user
// is told that it is damaged.
void key_f1() {
  READING r{open_help()};
  if (r.fcn < 0) {
    message(8);
    return;
  }
  if (!seek_page(r, 1)) {
    close(r.fcn);
    warn_damaged_help();
    return;
  }
  char* saved = new (std::nothrow) char[(y2 - y1 + 1) * 2 * (x2 - x1 + 1)];
  if (saved) {
    save_video(y1, x1, y2, x2, saved);
    draw_frame();
    browse(r);
    restore_video(y1, x1, y2, x2, saved);
    delete[] saved;
  }
  close(r.fcn);
}
