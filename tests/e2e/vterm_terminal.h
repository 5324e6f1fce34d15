// A real program in a pseudo-terminal, its output read through libvterm: the end-to-end tests and
// benchmarks type keys and mouse reports into it and read back the screen it shows.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct VTerm;
struct VTermScreen;

struct TermOptions {
  std::string cwd = ".";
  std::string term = "xterm-256color";
  int rows = 25, cols = 80;
  bool separate_stderr = false;   // the child's standard error goes to a pipe, not the pty
  std::vector<std::string> env{}; // NAME=VALUE entries for the child; a bare NAME unsets it
  // LC_ALL for the child unless env names LC_ALL itself: a UTF-8 locale, whatever the shell
  // that runs the tests has.
  std::string locale = "C.UTF-8";
  // The 8-bit set the terminal speaks (iconv's name, "KOI8-R"), "" for UTF-8: what the program
  // writes is read in that set, and send_text types in it.
  std::string charset{};
};

// One screen cell. fg and bg are palette indices, or -1 for the terminal's default colour and
// -2 for a direct RGB colour.
struct VtCell {
  std::string text; // UTF-8, " " for an empty cell
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
};

// The 256-colour palette entries that show the PC's 16 colours exactly (PC order: 1 blue,
// 2 green, 4 red, 8 bright).
int pc_palette_index(int pc_colour);

// The PC attribute (background << 4 | foreground) a cell shows, or -1 when its colours are not
// two of those palette entries.
int pc_attr(const VtCell& c);

struct VtermTerminal {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int master = -1;
  int err_fd = -1;
  pid_t pid = -1;
  bool pty_closed = false;
  bool reaped = false;
  int wait_status = 0;
  bool altscreen = false;
  bool cursor_visible = true;
  int mouse_mode = 0;    // what the program asked to be told: 0 nothing, 1 clicks, 2 drags, 3 moves
  size_t bytes_read = 0; // everything the program wrote to the terminal
  bool keep_output = false; // when set, output collects what the program wrote, as written
  std::string output;
  std::string carry;                  // an escape sequence cut by a read, completed by the next one
  std::string err_text;               // the child's standard error when separate_stderr is set
  std::string charset;                // as in TermOptions
  std::vector<std::string> high_utf8; // the set's bytes 80h-FFh in UTF-8, when charset is set

  explicit VtermTerminal(const std::vector<std::string>& argv, const TermOptions& opt = {});
  ~VtermTerminal();
  VtermTerminal(const VtermTerminal&) = delete;
  VtermTerminal& operator=(const VtermTerminal&) = delete;

  // Reads what the program wrote, waiting up to timeout_ms for the first bytes.
  void pump(int timeout_ms);
  // Pumps until the program has been silent for quiet_ms (or has ended).
  void settle(int quiet_ms = 100, int timeout_ms = 3000);
  // Reads for ms milliseconds as a slow line would, at most bytes_per_second; returns the bytes
  // read. What the program writes meanwhile waits in the pseudo-terminal, then in the program.
  size_t pump_slowly(int ms, int bytes_per_second);
  bool wait_for_text(std::string_view text, int timeout_ms = 3000);
  bool wait_for_gone(std::string_view text, int timeout_ms = 3000);
  template <class Pred> bool wait_until(Pred pred, int timeout_ms = 3000);

  std::string screen_text() const; // the rows as UTF-8, each ended by '\n'
  // The rows and every cell's PC attribute (pc_attr), to compare two screens whole.
  std::string screen_image() const;
  std::string row_text(int row) const;
  VtCell cell(int row, int col) const;
  int rows() const;
  int cols() const;

  void send(std::string_view bytes);
  // Types UTF-8 text as the terminal's set encodes it ('?' for what the set lacks).
  void send_text(std::string_view utf8);
  // "F1".."F10", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
  // "Enter", "Esc", "Tab", "Backspace", with "Shift+", "Ctrl+", "Alt+" prefixes; encoded as
  // xterm would in the modes the program has set.
  void send_key(std::string_view name);
  // SGR mouse reports at a 0-based cell; button 0 left, 1 middle, 2 right.
  void mouse_press(int row, int col, int button = 0);
  void mouse_release(int row, int col, int button = 0);
  void click(int row, int col, int button = 0);
  void resize(int rows, int cols);
  void signal(int sig);

  // Whether the terminal's line discipline is back to canonical input with echo, as a shell
  // expects it.
  bool line_mode_restored() const;
  bool running(); // the program has not exited yet
  // Waits for the program to end and drains its last output; false on timeout.
  bool wait_exit(int timeout_ms = 3000);
  bool exited_normally() const; // ended through exit(), not by a signal
  int exit_code() const;        // exit status, or 128 + signal

private:
  bool reap(bool block);
  void feed(const char* bytes, size_t n);
};

// Splits "CSI ? a;b h" (and "l") into one sequence per mode, since libvterm 0.1.4 honours only the
// first mode of such a sequence. An incomplete sequence at the end of `in` is kept in `carry`.
std::string split_private_modes(std::string& carry, std::string_view in);

// A fresh folder under /tmp for one program run, removed afterwards (also when made read-only).
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// Lines that tests print when a wait fails, to show what the screen held.
std::string describe_screen(const VtermTerminal& t);

template <class Pred> bool VtermTerminal::wait_until(Pred pred, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(10);
  }
}
