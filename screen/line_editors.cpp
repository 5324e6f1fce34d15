// The line editors: a one-line field and a field shown as two lines, always in insert mode,
// edited in place in the caller's buffer until Enter (1) or Esc (0). They read only the
// keyboard: clicks made meanwhile are dropped.
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/video.h"

#include <cstring>

namespace {

// A character a field takes: no control character (a Tab, Ctrl+letters, DEL) goes into a text.
bool typed_text(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u != 0x7F;
}

} // namespace

// Typing at the last position overwrites it and the cursor stays there.
void edit_line_key(char* p, int len, int* xc, key k) {
  char c = k.ch[0];
  if (c == 8) {
    del_char(p, *xc, 1);
    if (*xc > 1) --*xc;
  } else if (typed_text(c)) {
    ins_char(p, *xc, c);
    if (*xc < len) ++*xc;
  } else if (c != 0) {
    return; // a control key with no part in editing
  } else if (k.ch[1] == SC_LEFT) {
    if (*xc > 1) --*xc;
  } else if (k.ch[1] == SC_RIGHT) {
    if (*xc < len) ++*xc;
  } else if (k.ch[1] == SC_DEL) {
    del_char(p, *xc, 0);
  }
}

int getstr(int y, int x, char* p, int attr) {
  int len = static_cast<int>(std::strlen(p));
  int xc = 1;
  setcursor(1);
  for (;;) {
    write_string(y, x, p, attr);
    goto_yx(y, x + xc - 1);
    key k = prompt_key();
    char c = k.ch[0];
    if (c == 13 || c == 27) {
      setcursor(0);
      return c == 13;
    }
    edit_line_key(p, len, &xc, k);
  }
}

namespace {

// The cursor of the two-line editor: xs in the whole field, line yc and column xc on it.
struct LongCursor {
  int len, half;
  int xs = 1, yc = 0, xc = 1;
};

void move_back(LongCursor& c) {
  if (c.xs == 1) return;
  c.xs--;
  c.xc--;
  if (c.xc == 0 && c.yc == 1) c.yc = 0, c.xc = c.half;
}

void move_on(LongCursor& c) {
  if (c.xs == c.len) return;
  c.xs++;
  c.xc++;
  if (c.xc > c.half && c.yc == 0) c.yc = 1, c.xc = 1;
}

// Draws one half of the field as its own line.
void draw_half(int y, int x, const char* from, int half, int attr) {
  char line[81];
  int n = half < 80 ? half : 80;
  std::memcpy(line, from, static_cast<size_t>(n));
  line[n] = 0;
  write_string(y, x, line, attr);
}

} // namespace

int getstr_long(int y, int x, char* p, int attr) {
  LongCursor c;
  c.len = static_cast<int>(std::strlen(p));
  c.half = c.len / 2;
  setcursor(1);
  for (;;) {
    draw_half(y, x, p, c.half, attr);
    draw_half(y + 1, x, p + c.half, c.half, attr);
    goto_yx(y + c.yc, x + c.xc - 1);
    key k = prompt_key();
    char ch = k.ch[0];
    if (ch == 13 || ch == 27) {
      setcursor(0);
      return ch == 13;
    }
    if (ch == 8) {
      del_char(p, c.xs, 1);
      move_back(c);
    } else if (typed_text(ch)) {
      ins_char(p, c.xs, ch);
      move_on(c);
    } else if (ch != 0) {
      continue;
    } else if (k.ch[1] == SC_LEFT) {
      move_back(c);
    } else if (k.ch[1] == SC_RIGHT) {
      move_on(c);
    } else if (k.ch[1] == SC_DEL) {
      del_char(p, c.xs, 0);
    }
  }
}
