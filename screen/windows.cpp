// Message windows: the text is formatted, measured line by line, cut where the window would
// leave the 80 x 25 screen, and drawn as a framed, shadowed box over a saved copy of the screen.
// Also centred and recoloured strings and formatting into a caller's buffer.
#include "screen/windows.h"
#include "platform/console.h"
#include "screen/video.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int LAST_ROW = SCREEN_ROWS - 1;
constexpr int LAST_COL = SCREEN_COLS - 1;
constexpr int MAX_LINES = 512;

// The window's lines, pointing into its text once each line break has become a NUL.
struct Lines {
  const char* at[MAX_LINES];
  int len[MAX_LINES];
  int n = 0;
};

// Only lines that end in a line break count, as a text cut short at 511 characters ends in a
// partial line that belongs to nothing.
void split_lines(WINDW* ws, Lines& l) {
  char* start = ws->tb;
  for (char* c = ws->tb; *c && l.n < MAX_LINES; c++) {
    if (*c != '\n') continue;
    *c = 0;
    l.at[l.n] = start;
    l.len[l.n] = static_cast<int>(c - start);
    l.n++;
    start = c + 1;
  }
}

// A window taller than the screen below its top row loses its first body lines, keeping the
// title and the last lines, where callers put fields and buttons; one that is still too tall
// moves up.
void fit_rows(WINDW* ws, Lines& l) {
  int top = ws->qy < 0 ? 0 : ws->qy;
  int room = LAST_ROW - 3 - top; // lines that fit below the top row
  int most = LAST_ROW - 3;       // lines that fit at all
  if (l.n > most) {
    int drop = l.n - most;
    std::memmove(&l.at[1], &l.at[1 + drop], sizeof l.at[0] * static_cast<size_t>(most - 1));
    std::memmove(&l.len[1], &l.len[1 + drop], sizeof l.len[0] * static_cast<size_t>(most - 1));
    l.n = most;
  }
  if (l.n > room) top = LAST_ROW - 3 - l.n;
  ws->yb = top;
}

// A line longer than the widest window that fits in the column range is cut at its end.
void fit_columns(WINDW* ws, Lines& l) {
  int qxb = ws->qxb < 0 ? 0 : ws->qxb;
  int longest = LAST_COL - qxb - 9; // xe = xb + width + 7 must stay within the screen
  if (longest < 0) qxb = LAST_COL - 9, longest = 0;
  ws->width = 0;
  for (int i = 0; i < l.n; i++) {
    if (l.len[i] > longest) l.len[i] = longest;
    if (l.len[i] > ws->width) ws->width = l.len[i];
  }
  ws->width += 2;
  int range = ws->qxe - qxb;
  if (range > ws->width + 8)
    ws->xb = qxb + (range - ws->width - 8) / 2 + 1;
  else
    ws->xb = qxb;
  if (ws->xb + ws->width + 7 > LAST_COL) ws->xb = LAST_COL - ws->width - 7;
}

// Rewrites the text as the cut lines, one after the other, each ended by a NUL.
void store_lines(WINDW* ws, const Lines& l) {
  char copy[sizeof ws->tb];
  char* out = copy;
  for (int i = 0; i < l.n; i++) {
    std::memcpy(out, l.at[i], static_cast<size_t>(l.len[i]));
    out += l.len[i];
    *out++ = 0;
  }
  std::memcpy(ws->tb, copy, static_cast<size_t>(out - copy));
}

void draw_lines(WINDW* ws) {
  const char* line = ws->tb;
  for (int j = 0; j < ws->heigt && *line; j++) {
    if (ws->middle || j == 0)
      write_string_center(ws->yb + j + 1, ws->xb + 3, ws->xe - 5, line, ws->attr);
    else
      write_string(ws->yb + j + 1, ws->xb + 4, line, ws->attr);
    line += std::strlen(line) + 1;
  }
}

} // namespace

WINDW msg_window(int qy, int middle, int attr, int qxb, int qxe) {
  WINDW ws{};
  ws.qy = qy;
  ws.qxb = qxb;
  ws.qxe = qxe;
  ws.middle = middle;
  ws.attr = attr;
  return ws;
}

void draw_msg(WINDW* ws, const char* args, ...) {
  va_list ap;
  va_start(ap, args);
  std::vsnprintf(ws->tb, sizeof ws->tb, args, ap);
  va_end(ap);

  Lines l;
  split_lines(ws, l);
  fit_rows(ws, l);
  fit_columns(ws, l);
  store_lines(ws, l);
  ws->heigt = l.n;
  ws->ye = ws->yb + ws->heigt + 3;
  ws->xe = ws->xb + ws->width + 7;

  size_t size = static_cast<size_t>((ws->ye - ws->yb + 1) * (ws->xe - ws->xb + 1) * 2);
  ws->sa = new (std::nothrow) char[size];
  if (!ws->sa) console_fatal_stdout("Unsufficient memory usage\n");
  save_video(ws->yb, ws->xb, ws->ye, ws->xe, ws->sa);
  fill_window(ws->yb, ws->xb, ws->ye - 1, ws->xe - 2, ' ', ws->attr);
  draw_border(ws->yb + 1, ws->xb + 2, ws->ye - 2, ws->xe - 4, ws->attr, BORDER_DOUBLE);
  draw_shadow(ws->yb, ws->xb, ws->ye - 1, ws->xe - 2);
  draw_lines(ws);
}

void clear_msg(WINDW* ws) {
  restore_video(ws->yb, ws->xb, ws->ye, ws->xe, ws->sa);
  delete[] ws->sa;
  ws->sa = nullptr;
}

// A string longer than the span starts at its left end instead of before it.
void write_string_center(int y, int x1, int x2, const char* p, int attr) {
  int spare = x2 - x1 + 1 - static_cast<int>(std::strlen(p));
  write_string(y, x1 + (spare > 0 ? spare / 2 : 0), p, attr);
}

void write_string_attr(int y, int x1, int x2, int attr) {
  for (int x = x1; x <= x2; x++) write_attr(y, x, attr);
}

void format_buff(char* buff, const char* args, ...) {
  va_list ap;
  va_start(ap, args);
  std::vsprintf(buff, args, ap);
  va_end(ap);
}
