// The text video layer: cells, strings, boxes, shadows and saved rectangles written straight
// into the text memory, and the few video BIOS services (mode, rows, cursor, clearing).
#include "screen/video.h"
#include "platform/console.h"
#include "screen/palette.h"

int rows = 24;

namespace {

unsigned char* cell(int y, int x) {
  return vid_mem + (y * SCREEN_COLS + x) * 2;
}
} // namespace

int init_video(char mode) {
  int earlier = bios_get_mode();
  bios_set_mode(static_cast<unsigned char>(mode));
  return earlier;
}

char scr_rows() {
  return static_cast<char>(bios_last_row());
}

void read_char_attr(int y, int x, char* ch) {
  ch[0] = static_cast<char>(cell(y, x)[0]);
  ch[1] = static_cast<char>(cell(y, x)[1]);
}

void write_char(int y, int x, char ch, int attr) {
  cell(y, x)[0] = static_cast<unsigned char>(ch);
  cell(y, x)[1] = static_cast<unsigned char>(attr);
}

void write_attr(int y, int x, int attr) {
  cell(y, x)[1] = static_cast<unsigned char>(attr);
}

// A string that runs past column 79 goes on at the start of the next row, as in text memory.
void write_string(int y, int x, const char* p, int attr) {
  unsigned char* c = cell(y, x);
  for (; *p; p++, c += 2) {
    c[0] = static_cast<unsigned char>(*p);
    c[1] = static_cast<unsigned char>(attr);
  }
}

// The shadow falls one row below and two columns right of the box.
void draw_shadow(int starty, int startx, int endy, int endx) {
  for (int x = startx + 2; x <= endx + 2; x++) write_attr(endy + 1, x, ATTR_DARK);
  for (int y = starty + 1; y <= endy + 1; y++) {
    write_attr(y, endx + 1, ATTR_DARK);
    write_attr(y, endx + 2, ATTR_DARK);
  }
}

void draw_border(int y1, int x1, int y2, int x2, int attr, const char* bord) {
  for (int x = x1 + 1; x <= x2 - 1; x++) {
    write_char(y1, x, bord[1], attr);
    write_char(y2, x, bord[5], attr);
  }
  for (int y = y1 + 1; y <= y2 - 1; y++) {
    write_char(y, x1, bord[7], attr);
    write_char(y, x2, bord[3], attr);
  }
  write_char(y1, x1, bord[0], attr);
  write_char(y1, x2, bord[2], attr);
  write_char(y2, x2, bord[4], attr);
  write_char(y2, x1, bord[6], attr);
}

void save_video(int y1, int x1, int y2, int x2, char* p) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) read_char_attr(y, x, p), p += 2;
}

void restore_video(int y1, int x1, int y2, int x2, const char* buff) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      write_char(y, x, buff[0], static_cast<unsigned char>(buff[1])), buff += 2;
}

void cls() {
  bios_clear();
}

void goto_yx(int y, int x) {
  bios_cursor_at(y, x);
}

void fill_window(int y1, int x1, int y2, int x2, char ch, int attr) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) write_char(y, x, ch, attr);
}

void setcursor(int set) {
  bios_cursor(set != 0);
}
