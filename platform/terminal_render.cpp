// The renderer: a front buffer of what the terminal shows, and for each frame only the cells
// that differ, reached by the cheapest cursor move, with SGR sent only where the style changes.
#include "platform/terminal_parts.h"

#include <algorithm>
#include <cstring>

namespace {

void keep_shorter(std::string* best, bool* found, std::string candidate) {
  if (!*found || candidate.size() < best->size()) *best = std::move(candidate), *found = true;
}

// Moves along row y from column `from` to `to`; false when no way is known. Cells already shown
// in the present style may be written again instead of a move when that is shorter.
bool move_across(const TermRender* r, int y, int from, int to, std::string* best) {
  bool found = false;
  if (from == to) return best->clear(), true;
  const TermCaps& c = r->caps;
  int n = to > from ? to - from : from - to;
  if (to > from) {
    if (n == 1 && !c.cuf1.empty()) keep_shorter(best, &found, c.cuf1);
    if (!c.cuf.empty()) keep_shorter(best, &found, term_param(c.cuf, n));
    bool same = r->style_known;
    std::string text;
    for (int x = from; same && x < to; x++) {
      int i = y * SCREEN_COLS + x;
      unsigned char ch = r->front[i * 2];
      same = r->known[i] && r->styles[r->front[i * 2 + 1]] == r->style &&
             r->charset.line_drawing[ch] == (r->line_drawing == 1);
      if (same) text += r->charset.glyph[ch];
    }
    if (same) keep_shorter(best, &found, text);
  } else {
    if (n == 1 && !c.cub1.empty()) keep_shorter(best, &found, c.cub1);
    if (!c.cub.empty()) keep_shorter(best, &found, term_param(c.cub, n));
  }
  if (!c.hpa.empty()) keep_shorter(best, &found, term_param(c.hpa, to));
  return found;
}

// Moves from one row to another keeping the column; false when no way is known.
bool move_down_up(const TermRender* r, int from, int to, std::string* best) {
  bool found = false;
  const TermCaps& c = r->caps;
  if (to < from && from - to == 1 && !c.cuu1.empty()) keep_shorter(best, &found, c.cuu1);
  if (to < from && !c.cuu.empty()) keep_shorter(best, &found, term_param(c.cuu, from - to));
  // Not cud1: it is a line feed, which the terminal driver may turn into a new line.
  if (to > from && !c.cud.empty()) keep_shorter(best, &found, term_param(c.cud, to - from));
  if (!c.vpa.empty()) keep_shorter(best, &found, term_param(c.vpa, to));
  return found;
}

void move_to(TermRender* r, int y, int x) {
  if (r->at_y == y && r->at_x == x) return;
  std::string best = term_param(r->caps.cup, y, x);
  if (r->at_y >= 0 && r->at_x >= 0) {
    std::string across, down;
    if (r->at_y == y) {
      if (move_across(r, y, r->at_x, x, &across) && across.size() < best.size()) best = across;
    } else if (move_down_up(r, r->at_y, y, &down) && move_across(r, y, r->at_x, x, &across) &&
               down.size() + across.size() < best.size()) {
      best = down + across;
    }
  }
  r->out += best;
  r->at_y = y;
  r->at_x = x;
}

// The terminal's bottom right cell, where a terminal that wraps at once would scroll.
bool scrolls_at(const TermRender* r, int y, int x) {
  return y == r->rows - 1 && x == r->cols - 1 && r->caps.auto_margins && !r->caps.eats_newline;
}

void put_cell(TermRender* r, const unsigned char* cells, int y, int x) {
  int i = y * SCREEN_COLS + x;
  bool wrap_off = scrolls_at(r, y, x);
  if (wrap_off && (r->caps.rmam.empty() || r->caps.smam.empty())) return; // left unknown
  move_to(r, y, x);
  const TermStyle& want = r->styles[cells[i * 2 + 1]];
  if (!r->style_known || !(r->style == want)) {
    // A full reset ends the line-drawing set too.
    if (term_sgr(r->caps, r->style_known ? &r->style : nullptr, want, &r->out)) r->line_drawing = 0;
    r->style = want;
    r->style_known = true;
  }
  unsigned char ch = cells[i * 2];
  int drawing = r->charset.line_drawing[ch];
  if (r->line_drawing != drawing && (drawing || r->charset.uses_line_drawing)) {
    r->out += drawing ? r->caps.smacs : r->caps.rmacs;
    r->line_drawing = drawing;
  }
  if (wrap_off) r->out += r->caps.rmam;
  r->out += r->charset.glyph[ch];
  if (wrap_off) r->out += r->caps.smam;
  r->front[i * 2] = cells[i * 2];
  r->front[i * 2 + 1] = cells[i * 2 + 1];
  r->known[i] = true;
  // After the last column the cursor waits to wrap, or has wrapped: which, is not known.
  if (++r->at_x >= r->cols || wrap_off) r->at_y = r->at_x = -1;
}

} // namespace

void render_setup(TermRender* r, const TermCaps& caps, const std::string& codeset) {
  r->caps = caps;
  r->charset = term_charset(codeset, caps);
  for (int a = 0; a < 256; a++) r->styles[a] = term_style(caps, static_cast<unsigned char>(a));
  render_forget(r);
}

void render_forget(TermRender* r) {
  std::memset(r->known, 0, sizeof r->known);
  r->style_known = false;
  r->at_y = r->at_x = -1;
  r->cursor_shown = -1;
  r->line_drawing = -1;
}

void render_clear(TermRender* r) {
  r->out += r->caps.sgr0;
  r->out += r->caps.clear;
  r->style = TermStyle{};
  r->style_known = true;
  r->line_drawing = 0;
  r->at_y = r->at_x = 0;
  std::memset(r->known, 0, sizeof r->known);
}

void render_frame(TermRender* r, const unsigned char* cells, bool visible, int cy, int cx) {
  for (int y = 0; y < SCREEN_ROWS; y++) {
    const unsigned char* row = cells + y * SCREEN_COLS * 2;
    const unsigned char* was = r->front + y * SCREEN_COLS * 2;
    const bool* known = r->known + y * SCREEN_COLS;
    for (int x = 0; x < SCREEN_COLS; x++)
      if (!known[x] || row[x * 2] != was[x * 2] || row[x * 2 + 1] != was[x * 2 + 1])
        put_cell(r, cells, y, x);
  }
  if (visible) {
    move_to(r, std::clamp(cy, 0, SCREEN_ROWS - 1), std::clamp(cx, 0, SCREEN_COLS - 1));
    if (r->cursor_shown != 1) r->out += r->caps.cnorm;
    r->cursor_shown = 1;
  } else if (r->cursor_shown != 0) {
    r->out += r->caps.civis;
    r->cursor_shown = 0;
  }
}
