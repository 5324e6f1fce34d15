// The terminal backend: the 80 x 25 grid shown at the top left of the terminal by the platform's
// own renderer over the terminfo layer of ncursesw, each frame sent with one write(); keys and
// mouse read as bytes from the terminal and decoded here, so every terminal type behaves alike.
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/key_decoder.h"
#include "platform/terminal_parts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// A button held with no mouse report for this long is taken as let go when a key comes: the
// release may never come (a multiplexer switched panes mid-press, the terminal lost the focus),
// and the keyboard must not wait for it.
constexpr auto HOLD_LOST_AFTER = std::chrono::seconds(1);

int cell_px(int cell) {
  return cell * 8;
}

timespec timespec_of(int ms) {
  return {ms / 1000, (ms % 1000) * 1000000L};
}

// Writes all of it, through interruptions; a terminal that is gone is noticed by the next read.
void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

struct TerminalConsole : ConsoleBackend {
  bool opened = false;
  int out_fd = 1, in_fd = 0; // /dev/tty when standard input or output is not the terminal
  termios saved{};
  TermRender render;
  std::string codeset; // the locale's character set, for the screen and the keys
  KeyDecoder decoder;
  Clock::time_point last_tick = Clock::now();
  Clock::time_point last_mouse_report = Clock::now();
  bool mouse_on = false;
  int buttons = 0, mouse_status = -1, mouse_row = -1, mouse_col = -1;
  int delivered = 0; // keys and mouse states handed to the console
  int picture = -1;

  bool too_small = false;
  bool need_clear = true; // the terminal may show anything outside the grid
  // The last grid presented, to redraw it after a resize.
  const unsigned char* last_cells = nullptr;
  bool last_visible = false;
  int last_cy = 0, last_cx = 0;

  void take_over() override;
  void give_back() override;
  void present(const unsigned char* cells, bool visible, int cy, int cx) override;
  void wait_input(int timeout_ms) override;
  void set_picture(int n) override;
  void bell() override { send(render.caps.bel); }
  void pause(int ms) override;
  // Bytes of our own go out at once, after everything the renderer has sent.
  void send(const std::string& s) {
    if (!opened) return; // nothing goes to a terminal not yet taken over
    render.out += s;
    flush();
  }
  void flush() {
    write_all(out_fd, render.out);
    render.out.clear();
  }

  bool ready(std::string* why) override { return open_terminal(why); }
  bool open_terminal(std::string* why);
  void enter_modes();
  void leave_modes();
  std::string restore_bytes() const;
  void read_size();
  bool check_size();
  void forget_screen();
  void handle_resize();
  void handle_resume();
  bool handle_signals();
  [[noreturn]] void end_on_signal();
  [[noreturn]] void end_program(int sig);
  void tick();
  void read_input();
  void deliver(const std::vector<TermInput>& in);
  void mouse_report(const MouseReport& m);
  void end_lost_hold();
};

// Finds the terminal and loads its description; false with the reason when there is none that
// can show the grid. Nothing is sent to the terminal here.
bool TerminalConsole::open_terminal(std::string* why) {
  if (opened) return true;
  if (!isatty(0) || !isatty(1)) {
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      *why = "needs a terminal";
      return false;
    }
    in_fd = out_fd = fd;
  }
  // Only the terminal description: the screen, its modes and its output are the platform's own.
  if (!term_setup(nullptr, out_fd)) {
    const char* term = std::getenv("TERM");
    *why = std::string("cannot use terminal type ") + (term && *term ? term : "(none)");
    return false;
  }
  term_signals_install();
  codeset = locale_codeset();
  render_setup(&render, term_caps_load(), codeset);
  const char* term = std::getenv("TERM");
  mouse_on = !render.caps.kmous.empty() ||
             (term && (std::strstr(term, "xterm") || std::strstr(term, "tmux") ||
                       std::strstr(term, "screen") || std::strstr(term, "rxvt")));
  opened = true;
  return true;
}

// The bytes that give the terminal back: mouse modes off, the pointer, attributes and cursor
// back, and the normal screen.
std::string TerminalConsole::restore_bytes() const {
  const TermCaps& c = render.caps;
  std::string s = mouse_on ? MOUSE_OFF : "";
  return s + term_pointer_reset() + c.sgr0 + c.cnorm + c.rmcup;
}

// Raw keys (no echo, no signals from the keyboard, Enter as CR), the alternate screen, the
// cursor keys in their normal mode, wrapping at the margin, and the mouse.
void TerminalConsole::enter_modes() {
  tcgetattr(in_fd, &saved);
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_fd, TCSADRAIN, &raw);
  read_size();
  const TermCaps& c = render.caps;
  std::string s =
      c.smcup + term_param(c.csr, 0, render.rows - 1) + c.sgr0 + c.rmir + c.smam + c.rmkx;
  if (render.charset.uses_line_drawing) s += c.enacs;
  if (mouse_on) s += MOUSE_ON;
  send(s);
  term_signals_arm(out_fd, restore_bytes(), in_fd, saved);
  render_forget(&render);
  need_clear = true;
  too_small = false;
}

void TerminalConsole::leave_modes() {
  const TermCaps& c = render.caps;
  std::string s = picture >= 0 ? term_pointer_reset() : "";
  if (mouse_on) s += MOUSE_OFF;
  // The cursor at the bottom, for terminals that have no alternate screen.
  s += c.sgr0 + c.cnorm + term_param(c.cup, render.rows - 1, 0) + c.rmcup;
  send(s);
  tcsetattr(in_fd, TCSADRAIN, &saved);
  term_signals_disarm();
  picture = -1;
}

void TerminalConsole::take_over() {
  std::string why;
  if (!open_terminal(&why)) {
    std::fprintf(stderr, "tavorn: %s\n", why.c_str());
    std::exit(1);
  }
  enter_modes();
  buttons = 0;
  mouse_status = mouse_row = mouse_col = -1;
  decoder = KeyDecoder{};
  decoder.eight_bit = term_input_set(codeset, decoder.high);
  decoder.linux_console = std::getenv("TERM") && std::strcmp(std::getenv("TERM"), "linux") == 0;
  last_tick = Clock::now();
  last_cells = nullptr;
}

void TerminalConsole::give_back() {
  if (!opened) return;
  leave_modes();
}

void TerminalConsole::read_size() {
  winsize ws{};
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    render.rows = ws.ws_row;
    render.cols = ws.ws_col;
  } else {
    render.rows = render.caps.size_rows > 0 ? render.caps.size_rows : SCREEN_ROWS;
    render.cols = render.caps.size_cols > 0 ? render.caps.size_cols : SCREEN_COLS;
  }
}

// Shows the notice while the terminal is smaller than the grid; true while it is.
bool TerminalConsole::check_size() {
  bool small = render.rows < SCREEN_ROWS || render.cols < SCREEN_COLS;
  if (small && !too_small) {
    render_clear(&render);
    std::string notice = SIZE_NOTICE;
    // A line at a time, never to the last column, so that nothing wraps or scrolls.
    size_t width = render.cols > 1 ? static_cast<size_t>(render.cols - 1) : 1;
    for (int y = 0; y < render.rows && !notice.empty(); y++) {
      render.out += term_param(render.caps.cup, y, 0) + notice.substr(0, width);
      notice.erase(0, width);
    }
    render.out += render.caps.civis;
    flush();
    render_forget(&render);
    need_clear = true;
  }
  too_small = small;
  console_grid_shown(!small); // what is typed at a notice would act unseen
  return small;
}

// A new size: what the terminal shows is no longer known.
void TerminalConsole::forget_screen() {
  read_size();
  too_small = false;
  need_clear = true;
  render_forget(&render);
}

void TerminalConsole::handle_resize() {
  forget_screen();
  if (last_cells)
    present(last_cells, last_visible, last_cy, last_cx);
  else
    check_size();
}

// Continued after a stop that gave the terminal back: take it again and draw everything.
void TerminalConsole::handle_resume() {
  enter_modes();
  int shown = picture;
  picture = -1;
  if (shown >= 0) set_picture(shown);
  handle_resize();
}

void TerminalConsole::present(const unsigned char* cells, bool visible, int cy, int cx) {
  last_cells = cells;
  last_visible = visible;
  last_cy = cy;
  last_cx = cx;
  if (term_resume_pending()) return handle_resume();
  if (term_resize_pending()) forget_screen();
  if (check_size()) return;
  if (need_clear) {
    render_clear(&render);
    need_clear = false;
  }
  render_frame(&render, cells, visible, cy, cx);
  if (!render.out.empty()) flush();
}

void TerminalConsole::set_picture(int n) {
  if (n == picture) return;
  picture = n;
  const char* name = term_pointer_name(n);
  if (!name) return;
  send(std::string("\x1b]22;") + name + "\x07");
}

// What a signal asked for, if anything: the end, the terminal taken again after a stop, a
// redraw after a resize. True when a stop or a resize was handled.
bool TerminalConsole::handle_signals() {
  if (term_signal_pending()) end_on_signal();
  if (term_resume_pending()) {
    handle_resume();
    return true;
  }
  if (term_resize_pending()) {
    handle_resize();
    return true;
  }
  return false;
}

// An orderly end on a signal that ends the program, or when the terminal went away: the program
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
  last_mouse_report = Clock::now();
  int bit = m.button >= 0 && m.button <= 2 ? bits[m.button] : 0;
  int wheel = m.action == MouseAction::wheel_up ? -1 : m.action == MouseAction::wheel_down ? 1 : 0;
  if (m.action == MouseAction::press)
    buttons |= bit;
  else if (m.action == MouseAction::release)
    buttons = m.button < 0 ? 0 : buttons & ~bit;
  else if (m.action == MouseAction::motion)
    buttons = m.button < 0 ? 0 : buttons | bit;
  // The position as reported, off the grid too: the console decides what a press there means.
  if (wheel == 0 && buttons == mouse_status && m.row == mouse_row && m.col == mouse_col) return;
  mouse_status = buttons;
  mouse_row = m.row;
  mouse_col = m.col;
  if (console_push_mouse(buttons, cell_px(m.row), cell_px(m.col), -1, wheel)) delivered++;
}

void TerminalConsole::end_lost_hold() {
  if (buttons == 0 || Clock::now() - last_mouse_report < HOLD_LOST_AFTER) return;
  buttons = mouse_status = 0;
  if (console_push_mouse(0, cell_px(mouse_row), cell_px(mouse_col), -1)) delivered++;
}

void TerminalConsole::deliver(const std::vector<TermInput>& in) {
  for (const TermInput& t : in) {
    if (t.is_mouse) {
      mouse_report(t.mouse);
      continue;
    }
    end_lost_hold();
    if (console_push_key(t.word)) delivered++;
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
  last_tick = Clock::now();
  deliver(in);
}

// Sleeps in ppoll with the signals the wait handles let through only there, so that one that
// arrives just before the sleep still ends it. With no timeout and no Esc to decide, nothing
// wakes the program but input, a signal or a resize.
void TerminalConsole::wait_input(int timeout_ms) {
  auto start = Clock::now();
  sigset_t was;
  term_signals_hold(&was);
  for (;;) {
    while (handle_signals()) {
    }
    int before = delivered;
    tick();
    if (delivered > before) break;
    int wait = -1;
    if (timeout_ms >= 0) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      wait = timeout_ms > spent.count() ? timeout_ms - static_cast<int>(spent.count()) : 0;
    }
    int due = key_decoder_due_ms(&decoder);
    if (due >= 0 && (wait < 0 || due < wait)) wait = due;
    pollfd p{in_fd, POLLIN, 0};
    timespec ts = timespec_of(wait);
    int r = ppoll(&p, 1, wait < 0 ? nullptr : &ts, &was);
    if (r < 0 && errno != EINTR) end_program(SIGHUP);
    if (r > 0)
      read_input();
    else if (r == 0)
      tick();
    if (delivered > before) break;
    if (r >= 0 && timeout_ms >= 0 && wait == 0) break;
    if (timeout_ms >= 0 && Clock::now() - start >= std::chrono::milliseconds(timeout_ms)) break;
  }
  term_signals_release(&was);
}

// Input that comes during a pause waits in the terminal until the pause is over.
void TerminalConsole::pause(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  sigset_t was;
  term_signals_hold(&was);
  // Counted in nanoseconds: in whole milliseconds a pause of 1 ms would end before it began.
  for (;;) {
    handle_signals();
    long long left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    ppoll(nullptr, 0, &ts, &was);
  }
  term_signals_release(&was);
}

} // namespace

ConsoleBackend* terminal_backend() {
  return new TerminalConsole;
}
