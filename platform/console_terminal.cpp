// The terminal backend: the 80 x 25 grid shown through ncursesw at the top left of the terminal,
// only the cells that changed sent; keys and mouse read as bytes from the terminal and decoded
// here (ncurses' own keypad and mouse handling stay off), so every terminal type behaves alike.
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp866.h"
#include "platform/key_decoder.h"
#include "platform/terminal_parts.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const SIZE_NOTICE = "tavorn needs a terminal of at least 80 x 25";
// SGR reports, with motion while a button is held; off in the reverse order.
const char* const MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char* const MOUSE_OFF = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

using Clock = std::chrono::steady_clock;

// A short wait for input, asked for by a polling loop, is stretched to IDLE_WAIT once nothing has
// come for IDLE_AFTER and no mouse button is held: input still ends the wait at once, but an idle
// program wakes ten times a second instead of a hundred.
constexpr auto IDLE_AFTER = std::chrono::seconds(1);
constexpr int IDLE_WAIT_MS = 100;

// Only the character type follows the user's locale: curses needs UTF-8 for the glyphs and
// typed Cyrillic, and the program's own formatting stays that of the C locale.
void use_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string capability(const char* name) {
  char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? s : "";
}

int clamp(int v, int lo, int hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

struct TerminalConsole : ConsoleBackend {
  SCREEN* screen = nullptr;
  FILE* tty = nullptr; // /dev/tty when standard input or output is not the terminal
  FILE* out = stdout;
  int in_fd = 0;
  termios saved{};
  KeyDecoder decoder;
  Clock::time_point last_tick = Clock::now();
  Clock::time_point last_input = Clock::now();
  bool mouse_on = false;
  int buttons = 0, mouse_status = -1, mouse_row = -1, mouse_col = -1;
  int delivered = 0; // keys and mouse states handed to the console
  int picture = -1;

  // What the terminal shows, so that only differences are sent.
  unsigned char shown[SCREEN_BYTES];
  bool shown_valid = false;
  bool cursor_known = false, cursor_shown = false;
  int shown_cy = -1, shown_cx = -1;
  bool too_small = false;
  // The last grid presented, to redraw it after a resize.
  const unsigned char* last_cells = nullptr;
  bool last_visible = false;
  int last_cy = 0, last_cx = 0;

  void take_over() override;
  void give_back() override;
  void present(const unsigned char* cells, bool visible, int cy, int cx) override;
  void wait_input(int timeout_ms) override;
  void set_picture(int n) override;
  void bell() override {
    beep();
    std::fflush(out);
  }
  // Our own sequences go out through curses' output stream at once, between its updates, so
  // they stay in order with what it sends.
  void send(const char* s) {
    putp(s);
    std::fflush(out);
  }

  void open_terminal();
  void arm_fatal_path();
  void forget_shown();
  bool check_size();
  void handle_resize();
  void write_run(const unsigned char* cells, int y, int x0, int x1);
  bool present_cursor(bool visible, int cy, int cx);
  [[noreturn]] void end_on_signal();
  [[noreturn]] void end_program(int sig);
  void tick();
  void read_input();
  void deliver(const std::vector<TermInput>& in);
  void mouse_report(const MouseReport& m);
};

void TerminalConsole::open_terminal() {
  if (!isatty(0) || !isatty(1)) {
    tty = std::fopen("/dev/tty", "r+");
    if (!tty) {
      std::fputs("tavorn: needs a terminal\n", stderr);
      std::exit(1);
    }
    out = tty;
    in_fd = fileno(tty);
  }
  tcgetattr(in_fd, &saved);
  // Our handlers go in first: ncurses then leaves SIGINT, SIGTERM and SIGWINCH to us.
  term_signals_install();
  screen = newterm(nullptr, out, tty ? tty : stdin);
  if (!screen) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "tavorn: cannot use terminal type %s\n", term ? term : "(none)");
    std::exit(1);
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  typeahead(-1); // ncurses never reads our input, not even to cut an update short
  leaveok(stdscr, TRUE);
  term_colors_init(); // outside the grid, and the size notice, in the terminal's own colours
  const char* term = std::getenv("TERM");
  mouse_on = !capability("kmous").empty() ||
             (term && (std::strstr(term, "xterm") || std::strstr(term, "tmux") ||
                       std::strstr(term, "screen") || std::strstr(term, "rxvt")));
}

// The bytes a crash writes: mouse modes off, the pointer, attributes and cursor back, and the
// normal screen.
void TerminalConsole::arm_fatal_path() {
  std::string restore = mouse_on ? MOUSE_OFF : "";
  restore += term_pointer_reset() + capability("sgr0") + capability("cnorm") + capability("rmcup");
  term_signals_arm(fileno(out), restore, in_fd, saved);
}

void TerminalConsole::take_over() {
  if (!screen) {
    use_utf8_locale();
    open_terminal();
  } else {
    reset_prog_mode(); // taken over again after being given back
  }
  if (mouse_on) send(MOUSE_ON);
  arm_fatal_path();
  picture = -1;
  buttons = 0;
  mouse_status = mouse_row = mouse_col = -1;
  decoder = KeyDecoder{};
  decoder.linux_console = std::getenv("TERM") && std::strcmp(std::getenv("TERM"), "linux") == 0;
  last_tick = Clock::now();
  last_cells = nullptr;
  too_small = false;
  forget_shown();
  clearok(curscr, TRUE);
  refresh();
}

void TerminalConsole::give_back() {
  if (!screen) return;
  if (picture >= 0) send(term_pointer_reset().c_str());
  if (mouse_on) send(MOUSE_OFF);
  picture = -1;
  curs_set(1);
  endwin();
  term_signals_disarm();
}

void TerminalConsole::forget_shown() {
  shown_valid = false;
  cursor_known = false;
}

// Shows the notice while the terminal is smaller than the grid; true while it is.
bool TerminalConsole::check_size() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  bool small = rows < SCREEN_ROWS || cols < SCREEN_COLS;
  if (small && !too_small) {
    erase();
    mvaddstr(0, 0, SIZE_NOTICE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    refresh();
    forget_shown();
  } else if (!small && too_small) {
    erase();
    forget_shown();
  }
  too_small = small;
  return small;
}

void TerminalConsole::handle_resize() {
  winsize ws{};
  if (ioctl(fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  too_small = false;
  erase();
  clearok(curscr, TRUE);
  forget_shown();
  if (last_cells)
    present(last_cells, last_visible, last_cy, last_cx);
  else if (!check_size())
    refresh();
}

void TerminalConsole::write_run(const unsigned char* cells, int y, int x0, int x1) {
  cchar_t run[SCREEN_COLS];
  for (int x = x0; x < x1; x++) {
    const unsigned char* cell = cells + (y * SCREEN_COLS + x) * 2;
    wchar_t text[2] = {static_cast<wchar_t>(cp866_to_unicode(cell[0])), 0};
    attr_t attrs;
    short pair;
    term_cell_style(cell[1], &attrs, &pair);
    setcchar(&run[x - x0], text, attrs, pair, nullptr);
  }
  mvadd_wchnstr(y, x0, run, x1 - x0);
}

bool TerminalConsole::present_cursor(bool visible, int cy, int cx) {
  cy = clamp(cy, 0, SCREEN_ROWS - 1);
  cx = clamp(cx, 0, SCREEN_COLS - 1);
  bool changed =
      !cursor_known || visible != cursor_shown || (visible && (cy != shown_cy || cx != shown_cx));
  if (!changed) return false;
  leaveok(stdscr, visible ? FALSE : TRUE);
  curs_set(visible ? 1 : 0);
  if (visible) move(cy, cx);
  cursor_known = true;
  cursor_shown = visible;
  shown_cy = cy;
  shown_cx = cx;
  return true;
}

void TerminalConsole::present(const unsigned char* cells, bool visible, int cy, int cx) {
  last_cells = cells;
  last_visible = visible;
  last_cy = cy;
  last_cx = cx;
  if (term_resize_pending()) return handle_resize();
  if (check_size()) return;
  bool changed = false;
  if (!shown_valid || std::memcmp(shown, cells, SCREEN_BYTES) != 0) {
    for (int y = 0; y < SCREEN_ROWS; y++) {
      const unsigned char* row = cells + y * SCREEN_COLS * 2;
      const unsigned char* was = shown + y * SCREEN_COLS * 2;
      for (int x = 0; x < SCREEN_COLS;) {
        auto same = [&](int at) {
          return shown_valid && row[at * 2] == was[at * 2] && row[at * 2 + 1] == was[at * 2 + 1];
        };
        if (same(x)) {
          x++;
          continue;
        }
        int x0 = x;
        while (x < SCREEN_COLS && !same(x)) x++;
        write_run(cells, y, x0, x);
      }
    }
    std::memcpy(shown, cells, SCREEN_BYTES);
    shown_valid = changed = true;
  }
  if (present_cursor(visible, cy, cx)) changed = true;
  if (!changed) return;
  if (cursor_shown) move(shown_cy, shown_cx); // writing the cells moved curses' cursor
  refresh();
}

void TerminalConsole::set_picture(int n) {
  if (n == picture) return;
  picture = n;
  const char* name = term_pointer_name(n);
  if (!name) return;
  std::string osc = std::string("\x1b]22;") + name + "\x07";
  send(osc.c_str());
}

// An orderly end on SIGTERM, SIGHUP or SIGINT, or when the terminal went away: the program
// closes its files, the terminal is given back, and the program ends.
void TerminalConsole::end_on_signal() {
  end_program(term_signal_pending());
}

void TerminalConsole::end_program(int sig) {
  console_run_signal_hook();
  console_shutdown();
  std::exit(128 + sig);
}

// Tells the decoder how much quiet has passed, which may give a lone Esc.
void TerminalConsole::tick() {
  auto now = Clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_tick).count();
  if (ms <= 0) return;
  last_tick += std::chrono::milliseconds(ms);
  std::vector<TermInput> in;
  key_decoder_elapse(&decoder, static_cast<int>(ms), &in);
  deliver(in);
}

void TerminalConsole::mouse_report(const MouseReport& m) {
  static constexpr int bits[3] = {1, 4, 2}; // left, middle, right as the driver numbers them
  int bit = m.button >= 0 && m.button <= 2 ? bits[m.button] : 0;
  if (m.action == MouseAction::press)
    buttons |= bit;
  else if (m.action == MouseAction::release)
    buttons = m.button < 0 ? 0 : buttons & ~bit;
  else
    buttons = m.button < 0 ? 0 : buttons | bit;
  int row = clamp(m.row, 0, SCREEN_ROWS - 1), col = clamp(m.col, 0, SCREEN_COLS - 1);
  if (buttons == mouse_status && row == mouse_row && col == mouse_col) return;
  mouse_status = buttons;
  mouse_row = row;
  mouse_col = col;
  console_push_mouse(buttons, row * 8, col * 8, -1);
  delivered++;
}

void TerminalConsole::deliver(const std::vector<TermInput>& in) {
  for (const TermInput& t : in) {
    if (t.is_mouse)
      mouse_report(t.mouse);
    else
      console_push_key(t.word), delivered++;
  }
}

void TerminalConsole::read_input() {
  unsigned char buf[4096];
  ssize_t n = read(in_fd, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) end_program(SIGHUP); // the terminal is gone: end as on a hangup
  tick();
  std::vector<TermInput> in;
  key_decoder_feed(&decoder, buf, static_cast<size_t>(n), &in);
  last_tick = last_input = Clock::now();
  deliver(in);
}

void TerminalConsole::wait_input(int timeout_ms) {
  auto start = Clock::now();
  if (timeout_ms > 0 && timeout_ms < IDLE_WAIT_MS && buttons == 0 &&
      start - last_input > IDLE_AFTER)
    timeout_ms = IDLE_WAIT_MS;
  for (;;) {
    if (term_signal_pending()) end_on_signal();
    if (term_resize_pending()) {
      handle_resize();
      continue;
    }
    int before = delivered;
    tick();
    int wait = -1;
    if (timeout_ms >= 0) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      wait = timeout_ms > spent.count() ? timeout_ms - static_cast<int>(spent.count()) : 0;
    }
    int due = key_decoder_due_ms(&decoder);
    if (due >= 0 && (wait < 0 || due < wait)) wait = due;
    pollfd p{in_fd, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) end_program(SIGHUP);
    if (r > 0)
      read_input();
    else if (r == 0)
      tick();
    if (delivered > before) return;
    if (r >= 0 && timeout_ms >= 0 && wait == 0) return;
    if (timeout_ms >= 0 && Clock::now() - start >= std::chrono::milliseconds(timeout_ms)) return;
  }
}

} // namespace

ConsoleBackend* terminal_backend() {
  return new TerminalConsole;
}
