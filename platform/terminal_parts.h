// The pieces of the terminal backend (console_terminal.cpp): the terminal's strings from its
// terminfo entry, PC attributes as SGR styles, the renderer that keeps what the terminal shows,
// pointer-shape names and the signal paths. Only the platform includes this header.
#pragma once

#include "platform/console.h"

#include <csignal>
#include <string>
#include <termios.h>

// What the program sends, looked up once in the terminfo entry setupterm loaded ("" where the
// terminal has no such string).
struct TermCaps {
  std::string cup, cuf, cuf1, cub, cub1, cud, cuu, cuu1, hpa, vpa; // cursor moves
  std::string sgr0, bold, rev, setaf, setab, op;                   // attributes and colours
  std::string civis, cnorm, clear, smam, rmam, smcup, rmcup, csr, rmir, rmkx, bel, kmous;
  std::string smacs, rmacs, enacs, acsc;           // the line-drawing set
  int colors = 0, size_rows = 0, size_cols = 0;    // lines and cols
  bool auto_margins = false, eats_newline = false; // am, xenl
};
// Loads the description of terminal type `term` (nullptr: the one TERM names) through
// setupterm; false when there is none or it cannot address the cursor.
bool term_setup(const char* term, int fd);
TermCaps term_caps_load();
// A cursor move or colour with its parameters filled in.
std::string term_param(const std::string& cap, int p1, int p2 = 0);

// How a PC attribute is drawn: colours (-1 the terminal's default) and attributes. With 256
// colours the PC's exact colours from the fixed part of the palette; with 16 the terminal's
// own; with 8 bright foregrounds become bold and bright backgrounds are dropped; without colour,
// reverse where the background is the lighter.
struct TermStyle {
  short fg = -1, bg = -1;
  bool bold = false, reverse = false;
  bool operator==(const TermStyle&) const = default;
};
TermStyle term_style(const TermCaps& caps, unsigned char attr);
// Appends what takes the terminal from style `from` (nullptr: not known) to `to`, as one SGR
// sequence where the terminal's strings allow it; true when that began with a full reset (sgr0).
bool term_sgr(const TermCaps& caps, const TermStyle* from, const TermStyle& to, std::string* out);

// How the grid's code page 866 characters go out in the locale's character set: each code's
// bytes, and whether they are drawn from the terminal's line-drawing set (between smacs and
// rmacs). UTF-8 shows every glyph; an 8-bit set shows what it has, the lines and shades it lacks
// come from the line-drawing set, then from ASCII look-alikes, and the rest is '?'.
struct TermCharset {
  std::string glyph[256];
  bool line_drawing[256] = {};
  bool uses_line_drawing = false; // any code at all
  bool utf8 = true;
};
// codeset: the locale's name for its set ("UTF-8", "KOI8-R", "ANSI_X3.4-1968").
TermCharset term_charset(const std::string& codeset, const TermCaps& caps);
// The set the environment's locale (LC_ALL, LC_CTYPE, LANG) names, read without changing the
// program's own locale. A locale that is not installed still names its set ("ru_RU.KOI8-R").
std::string locale_codeset();
// What the input bytes 80h-FFh of an 8-bit set are in Unicode (0 where a byte is no character);
// false, and UTF-8 read as ever, for UTF-8, ASCII and the sets of more than one byte a character.
bool term_input_set(const std::string& codeset, char32_t high[128]);

// What the terminal shows, so that a frame sends only its differences.
struct TermRender {
  TermCaps caps;
  TermStyle styles[256];
  TermCharset charset;
  int line_drawing = -1; // the terminal's set: 1 line drawing, 0 its normal set, -1 not known
  int rows = SCREEN_ROWS, cols = SCREEN_COLS; // the terminal's size
  unsigned char front[SCREEN_BYTES];
  bool known[SCREEN_ROWS * SCREEN_COLS];
  bool style_known = false;
  TermStyle style;          // the terminal's SGR state
  int at_y = -1, at_x = -1; // the terminal's cursor, -1 when not known
  int cursor_shown = -1;    // 0 hidden, 1 shown, -1 not known
  std::string out;          // bytes waiting for the next write
};
// The renderer for a terminal whose locale has the set `codeset`.
void render_setup(TermRender* r, const TermCaps& caps, const std::string& codeset = "UTF-8");
// Nothing on the terminal is known any more: the next frame draws every cell.
void render_forget(TermRender* r);
// Appends sgr0 and clear: a blank screen in the terminal's own colours, cursor at the top left.
void render_clear(TermRender* r);
// Appends what makes the terminal show this grid and cursor.
void render_frame(TermRender* r, const unsigned char* cells, bool visible, int cy, int cx);

// The OSC 22 name for pointer picture n (0 arrow, 1 tick, 2 cross, 3 up, 4 down) on this
// terminal, or nullptr where the terminal is not known to change its pointer shape.
const char* term_pointer_name(int n);
// The sequence that gives the terminal its own pointer back, or "" where none is sent.
std::string term_pointer_reset();

// Handlers: every signal whose default ends the process sets a flag (term_signal_pending),
// except the faults and SIGQUIT, which restore the terminal with write() and tcsetattr() only
// and re-raise; SIGWINCH sets the resize flag; SIGTSTP gives the terminal back before the stop
// and flags the continue. Also registers the atexit and std::terminate paths (once).
void term_signals_install();
// Blocks the signals the input wait handles, so that their flags can be checked with no gap
// before the wait sleeps; `was` is the mask to sleep with (ppoll) and to restore afterwards.
void term_signals_hold(sigset_t* was);
void term_signals_release(const sigset_t* was);
// What the fatal and stop paths write and restore; disarmed when the terminal is given back.
void term_signals_arm(int out_fd, const std::string& restore, int in_fd, const termios& saved);
void term_signals_disarm();
int term_signal_pending();  // 0, or the signal that asked the program to end
bool term_resize_pending(); // true once per SIGWINCH
bool term_resume_pending(); // true once after a stop given back by SIGTSTP and continued
