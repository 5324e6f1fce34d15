// Message windows: a framed, shadowed box sized to its formatted text, saving the screen
// beneath it from draw_msg to clear_msg. Windows nest and close in reverse order.
#pragma once

struct WINDW {
  char tb[512]; // the formatted text; after draw_msg each line ends in a NUL
  char* sa;     // the saved screen beneath the window and its shadow
  int qy;       // caller: row of the top edge
  int qxb, qxe; // caller: column range the window is centred in
  int yb, xb;   // top row and left column
  int ye, xe;   // bottom row and right column of the saved rectangle (shadow included)
  int width;    // longest line plus 2
  int heigt;    // number of lines, the title included
  int middle;   // caller: non-zero centres every line, 0 only the title
  int attr;     // caller: attribute of the whole window
};

// A window record ready for draw_msg: top row qy, centred between qxb and qxe (the whole screen
// unless given), every line centred when middle is non-zero, all in attr.
WINDW msg_window(int qy, int middle, int attr, int qxb = 0, int qxe = 79);

void draw_msg(WINDW* ws, const char* args, ...) __attribute__((format(printf, 2, 3)));
void clear_msg(WINDW* ws);
void write_string_center(int y, int x1, int x2, const char* p, int attr);
void write_string_attr(int y, int x1, int x2, int attr);
void format_buff(char* buff, const char* args, ...) __attribute__((format(printf, 2, 3)));
