// The text screen: cells of (character, attribute) in code page 866, rows 0 to `rows`,
// columns 0 to 79, addressed (y, x). Nothing here checks coordinates: callers keep every cell
// they address on the screen. Saved rectangles hold their cells row by row, two bytes a cell.
#pragma once

extern int rows; // index of the last text row, 24

// Border strings: eight characters clockwise from the top-left corner, in code page 866.
#define BORDER_DOUBLE "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA" // ╔═╗║╝═╚║
#define BORDER_SINGLE "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3" // ┌─┐│┘─└│

int init_video(char mode);
char scr_rows();
void read_char_attr(int y, int x, char* ch);
void write_char(int y, int x, char ch, int attr);
void write_attr(int y, int x, int attr);
void write_string(int y, int x, const char* p, int attr);
void draw_shadow(int starty, int startx, int endy, int endx);
void draw_border(int y1, int x1, int y2, int x2, int attr, const char* bord);
void save_video(int y1, int x1, int y2, int x2, char* p);
void restore_video(int y1, int x1, int y2, int x2, const char* buff);
void cls();
void goto_yx(int y, int x);
void fill_window(int y1, int x1, int y2, int x2, char ch, int attr);
void setcursor(int set);
