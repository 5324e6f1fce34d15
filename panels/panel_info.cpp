// The line under the items (the item under the bar, or how many are selected) and, for a BASE
// table, the box-and-disk area below it: rows rows - 7 to rows - 3 (BASE) or rows - 3 (DISK),
// text from column xb + 1, 38 characters wide.
#include "base/blank_strings.h"
#include "panels/long_names.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "screen/palette.h"
#include "screen/video.h"
#include "screen/windows.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int LINE_WIDTH = 38;
constexpr int NAME_CELLS = 12; // NAME.EXT
constexpr int SIZE_CELLS = 9;  // the size, right-aligned after a blank
constexpr char CUT_MARK = '~'; // the end of a name cut short, as DOS shortens names
constexpr const char* MARK_PART = "\x11SUB-DIR\x10"; // ◄SUB-DIR►
constexpr const char* MARK_UP = "\x11UP--DIR\x10";   // ◄UP--DIR►

int info_row(int nt) {
  return inf[nt].drive == 'S' ? rows - 7 : rows - 3;
}

const ITEM_STRU& under_bar(int nt) {
  return tab[nt][inf[nt].cap + inf[nt].csp];
}

// Pads with blanks or cuts, so the line always covers its 38 cells.
void write_line(int nt, const char* text, unsigned char attr) {
  char line[LINE_WIDTH + 1];
  std::memset(line, ' ', LINE_WIDTH);
  line[LINE_WIDTH] = '\0';
  size_t n = std::strlen(text);
  std::memcpy(line, text, n < LINE_WIDTH ? n : LINE_WIDTH);
  write_string(info_row(nt), inf[nt].xb + 1, line, attr);
}

// NAME.EXT in 12 characters; a blank extension leaves out the dot.
void display_name(const ITEM_STRU& it, char* out) {
  std::memset(out, ' ', NAME_CELLS);
  out[NAME_CELLS] = '\0';
  int n = 0;
  while (n < 8 && it.name[n] != ' ') out[n] = it.name[n], n++;
  if (it.ext[0] != ' ') {
    out[n++] = '.';
    std::memcpy(out + n, it.ext, 3);
  }
}

// A long name's room: the 8.3 name's 12 cells and, for a file, the blanks its size leaves in
// front of it but two, so that the size, date and time stay where they always are.
int long_name_room(const ITEM_STRU& it) {
  if (it.attr == ATTR_PART) return NAME_CELLS;
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%li", static_cast<long>(it.size));
  int room = NAME_CELLS + 1 + SIZE_CELLS - n - 2;
  return room > NAME_CELLS ? room : NAME_CELLS;
}

// Writes the long name over the blanks of its room; one longer than the room is cut before
// the room's last cell and the blanks it ends in, and the cut mark follows what is left.
void put_long_name(char* text, const std::string& name, int room) {
  size_t kept = static_cast<size_t>(room);
  if (name.size() <= kept) {
    std::memcpy(text, name.data(), name.size());
    return;
  }
  kept--;
  while (kept > 1 && name[kept - 1] == ' ') kept--;
  std::memcpy(text, name.data(), kept);
  text[kept] = CUT_MARK;
}

// Below the line: the notice for a part, else the item's box, disk and note.
void draw_lower_area(int nt) {
  if (inf[nt].drive != 'S') return;
  if (under_bar(nt).attr == ATTR_PART)
    draw_recl(nt);
  else
    draw_cord(nt, inf[nt].cap + inf[nt].csp);
}

} // namespace

void draw_info(int nt) {
  const INFO_STRU& p = inf[nt];
  if (p.load > 0) {
    if (p.sel > 0)
      draw_sel_line(nt);
    else
      draw_inf_line(nt);
  } else if (p.drive == 'S') {
    draw_recl(nt);
  }
}

// The year is shown by its last two digits (15/07/24), so that the line keeps its minutes.
void draw_inf_line(int nt) {
  const ITEM_STRU& it = under_bar(nt);
  char name[13], text[96];
  display_name(it, name);
  int day = it.date.x.day, mon = it.date.x.mon, year = (it.date.x.yer + 80) % 100;
  int hou = it.time.x.hou, min = it.time.x.min;
  if (it.attr == ATTR_PART)
    format_buff(text, "%s %s %2i/%02i/%02i  %02i:%02i", name,
                it.name[0] == '.' ? MARK_UP : MARK_PART, day, mon, year, hou, min);
  else
    format_buff(text, "%s %9li %2i/%02i/%02i  %02i:%02i", name, static_cast<long>(it.size), day,
                mon, year, hou, min);
  // A long name stands in the 8.3 name's place (a BASE table carries it in the note).
  if (const std::string* long_name = inf[nt].drive == 'S' ? nullptr : long_name_of(nt, it)) {
    std::memset(text, ' ', NAME_CELLS);
    put_long_name(text, *long_name, long_name_room(it));
  }
  write_line(nt, text, COLOR_PLAIN);
  draw_lower_area(nt);
}

void draw_sel_line(int nt) {
  char text[64];
  format_buff(text, "       You have selected %i %s", inf[nt].sel,
              inf[nt].sel == 1 ? "item." : "items.");
  write_line(nt, text, ATTR_YELLOW);
  draw_lower_area(nt);
}

// Up to three digits start at xb + 36; four or five end where three would, at xb + 38.
void draw_cord(int nt, int pos) {
  const ITEM_STRU& it = tab[nt][pos];
  int xb = inf[nt].xb;
  fill_window(rows - 5, xb + 1, rows - 3, xb + 37, ' ', COLOR_PLAIN);
  write_string(rows - 5, xb + 1, " Box           Disk          Ndisk    ", COLOR_PLAIN);
  for (int i = 0; i < 6; i++) write_char(rows - 5, xb + 6 + i, it.box[i], ATTR_YELLOW);
  for (int i = 0; i < 5; i++) write_char(rows - 5, xb + 21 + i, it.disk[i], ATTR_YELLOW);
  char num[8];
  int digits = std::snprintf(num, sizeof num, "%u", static_cast<unsigned>(it.ndsk));
  write_string(rows - 5, digits <= 3 ? xb + 36 : xb + 39 - digits, num, ATTR_YELLOW);
  char half[31];
  half[30] = '\0';
  std::memcpy(half, it.info, 30);
  write_string_center(rows - 4, xb, xb + 39, half, ATTR_YELLOW);
  std::memcpy(half, it.info + 30, 30);
  write_string_center(rows - 3, xb, xb + 39, half, ATTR_YELLOW);
}
