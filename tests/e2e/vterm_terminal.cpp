// The pseudo-terminal harness: the child runs on a forkpty slave, everything it writes is fed to a
// libvterm screen, and keys go back through libvterm's own encoder so they follow the modes the
// program set (application cursor keys and the like).
#include "tests/e2e/vterm_terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iconv.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

// Runs a program on a pseudo-terminal and keeps a libvterm screen of what it draws, so that tests
// can read cells, colours, modes and exit status. Output travels from pump or pump_slowly through
// feed, which converts the character set and splits mode sequences, into libvterm; keys and
// libvterm's own replies travel back through on_output to the master. No thread works in the
// background: the screen and the stored exit status change just while a caller pumps, waits or
// reaps. The child is collected once by reap, and the remembered result guards later signals and
// the destructor.
extern char** environ;

// Maps a colour number 0 to 15 to its entry in the terminal's 256-colour palette; the mask wraps
// larger numbers, so 16 gives entry 0. The entries must stay distinct, because pc_attr searches
// them backwards.
int pc_palette_index(int pc_colour) {
  static const int palette[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                  240, 63, 83, 87, 203, 207, 227, 231};
  return palette[pc_colour & 15];
}

// Rebuilds a PC attribute byte, background in the high four bits. Foreground 87 is entry 11 and
// background 19 is entry 1, giving 0x1B. A default or direct colour (-1 or -2 from colour_index)
// matches no entry, so the result is -1.
int pc_attr(const VtCell& c) {
  int fg = -1, bg = -1;
  for (int pc = 0; pc < 16; pc++) {
    if (c.fg == pc_palette_index(pc)) fg = pc;
    if (c.bg == pc_palette_index(pc)) bg = pc;
  }
  return fg < 0 || bg < 0 ? -1 : bg << 4 | fg;
}

namespace {

bool is_param_byte(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// Private mode sequences longer than this are not ours to split; pass them through.
constexpr size_t max_mode_sequence = 64;

// Writes one sequence for each mode: "1000;1002" with 'h' becomes ESC[?1000h ESC[?1002h, in the
// same order. Empty parameters are dropped, and start passes params.size() after the last one,
// which ends the loop.
void append_split_modes(std::string& out, std::string_view params, char final) {
  size_t start = 0;
  while (start <= params.size()) {
    size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    if (end > start) {
      out += "\x1b[?";
      out += params.substr(start, end - start);
      out += final;
    }
    start = end + 1;
  }
}

// Keeps the modes the program has set in fields the tests read directly. It runs inside
// vterm_input_write, so the fields are as recent as the last pump.
int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
  auto* t = static_cast<VtermTerminal*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) t->altscreen = val->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible = val->boolean;
  if (prop == VTERM_PROP_MOUSE) t->mouse_mode = val->number;
  return 1;
}

// Answers the terminal gives (cursor position reports, encoded keys) go to the program.
void on_output(const char* s, size_t len, void* user) {
  auto* t = static_cast<VtermTerminal*>(user);
  // A write may take just part of the bytes, so the loop moves on by what was accepted.
  while (len > 0 && t->master >= 0) {
    ssize_t n = write(t->master, s, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s += n;
    len -= size_t(n);
  }
}

// The initializer is positional: on_settermprop has to stay in the fourth slot, where libvterm
// looks for the property callback.
const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, on_settermprop, nullptr, nullptr, nullptr, nullptr,
};

// Encodes one code point by its size: U+2554 takes the three-byte branch and gives E2 95 94.
std::string utf8(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// Gives -1 for the terminal's default colour, the palette index for an indexed one and -2 for a
// direct RGB one. The default is tested first because libvterm marks it with a flag on top of an
// ordinary colour value.
int colour_index(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

const std::map<std::string_view, VTermKey>& key_names() {
  static const std::map<std::string_view, VTermKey> names = {
      {"Up", VTERM_KEY_UP},       {"Down", VTERM_KEY_DOWN},           {"Left", VTERM_KEY_LEFT},
      {"Right", VTERM_KEY_RIGHT}, {"Home", VTERM_KEY_HOME},           {"End", VTERM_KEY_END},
      {"PgUp", VTERM_KEY_PAGEUP}, {"PgDn", VTERM_KEY_PAGEDOWN},       {"Ins", VTERM_KEY_INS},
      {"Del", VTERM_KEY_DEL},     {"Enter", VTERM_KEY_ENTER},         {"Esc", VTERM_KEY_ESCAPE},
      {"Tab", VTERM_KEY_TAB},     {"Backspace", VTERM_KEY_BACKSPACE},
  };
  return names;
}

// The pointers lead into the strings of v, so v must outlive the result and stay unchanged. The
// closing null is what exec needs to find the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Without "=" find returns npos and the whole entry is the name, which is how "LC_ALL" alone can
// stand for a removal.
std::string env_name(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The test's own environment with TERM and the given entries replaced; an entry without "="
// removes that variable.
std::vector<std::string> child_environment(const TermOptions& opt) {
  std::vector<std::string> given = opt.env;
  // TERM goes behind the entries of opt.env. If those name TERM too, both strings are passed on,
  // and a lookup that scans from the front finds the one from opt.env.
  given.push_back("TERM=" + opt.term);
  // An entry that merely removes LC_ALL counts as given as well, so the default locale does not
  // bring the variable back.
  if (std::none_of(given.begin(), given.end(), [](auto& g) { return env_name(g) == "LC_ALL"; }))
    given.push_back("LC_ALL=" + opt.locale);
  std::vector<std::string> env;
  // Inherited variables named in given are left out here, with or without a new value; the loop
  // below adds just those entries that have an "=".
  for (char** e = environ; *e; e++) {
    std::string name = env_name(*e);
    if (std::none_of(given.begin(), given.end(), [&](auto& g) { return env_name(g) == name; }))
      env.push_back(*e);
  }
  for (const auto& g : given)
    if (g.find('=') != std::string::npos) env.push_back(g);
  return env;
}

// Text from one set to another through iconv; what the target lacks becomes '?'.
std::string convert(const std::string& to, const std::string& from, std::string_view text) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv knows no " + from);
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t left = text.size();
  // Each round converts as much as fits into buf; E2BIG means that buf was full, and the next
  // round goes on from where in and left now stand.
  while (left > 0) {
    char buf[256];
    char* o = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &in, &left, &o, &room);
    out.append(buf, size_t(o - buf));
    if (r == size_t(-1) && errno != E2BIG) { // a character the other set lacks, or a stray byte
      out += '?';
      // Stepping over the byte keeps the loop moving; iconv would otherwise stop at the same place
      // again and again.
      in++;
      left--;
    }
  }
  iconv_close(cd);
  return out;
}

} // namespace

// Rewrites private mode sequences so that each sets or resets one mode, and passes other bytes
// through. A sequence cut by the end of a read waits in carry: "ESC[?1000;1002" yields nothing
// until a later "h" completes it. The caller must hand in the same carry for one stream, in
// reading order.
std::string split_private_modes(std::string& carry, std::string_view in) {
  std::string data = carry + std::string(in);
  carry.clear();
  std::string out;
  size_t i = 0, n = data.size();
  while (i < n) {
    if (data[i] != '\x1b') {
      out += data[i++];
      continue;
    }
    if (i + 1 >= n || (data[i + 1] == '[' && i + 2 >= n)) { // ESC or ESC [ ends the read
      carry = data.substr(i);
      break;
    }
    // Not a private mode sequence: the ESC alone is copied, and the following bytes are looked at
    // afresh, since one may be another ESC.
    if (data[i + 1] != '[' || data[i + 2] != '?') {
      out += data[i++];
      continue;
    }
    size_t j = i + 3;
    while (j < n && is_param_byte(data[j])) j++;
    // The read ended within the parameters, so the whole sequence waits for more. The length
    // includes ESC [ ?, and from max_mode_sequence on it is passed through, which bounds carry.
    if (j >= n && j - i < max_mode_sequence) {
      carry = data.substr(i);
      break;
    }
    // A view into data, which stays unchanged while the view is used; the 3 skips ESC [ ?.
    std::string_view params(data.data() + i + 3, j - i - 3);
    if (j < n && (data[j] == 'h' || data[j] == 'l') && params.find(';') != params.npos) {
      append_split_modes(out, params, data[j]);
      i = j + 1;
    } else {
      // Copies up to but not including data[j], which the next round examines. A single mode such
      // as ESC[?25h comes out unchanged this way.
      out.append(data, i, j - i);
      i = j;
    }
  }
  return out;
}

// Sets up libvterm first, then forks the child onto a pty of the same size. Once the fork has
// succeeded, a failure in the child shows as an exit code, not as an exception.
VtermTerminal::VtermTerminal(const std::vector<std::string>& argv, const TermOptions& opt) {
  charset = opt.charset;
  // Converts the upper 128 byte values once, so that feed can look each up as high_utf8[c - 0x80].
  // With an empty charset the table stays empty and feed takes the bytes as UTF-8.
  for (int b = 0x80; !charset.empty() && b < 0x100; b++)
    high_utf8.push_back(convert("UTF-8", charset, std::string(1, char(b))));
  vt = vterm_new(opt.rows, opt.cols);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, on_output, this);
  screen = vterm_obtain_screen(vt);
  // The callbacks go in before the reset, which reports starting properties such as the visible
  // cursor through them. The alternate screen must be enabled too, or libvterm refuses the switch
  // to it.
  vterm_screen_set_callbacks(screen, &screen_callbacks, this);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = child_environment(opt);
  // Built before the fork, so the child has just to use the pointers; args and env own the text
  // behind them.
  std::vector<char*> c_args = c_strings(args), c_env = c_strings(env);

  int err_pipe[2] = {-1, -1};
  // Both ends close themselves at exec. The copy that dup2 puts on descriptor 2 does not inherit
  // that flag, so it remains as the program's stderr.
  if (opt.separate_stderr && pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  winsize ws{};
  ws.ws_row = (unsigned short)opt.rows;
  ws.ws_col = (unsigned short)opt.cols;
  pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // As a terminal starts its shell: every signal at its default and none blocked, whatever
    // the test runner inherited.
    for (int sig = 1; sig < NSIG; sig++) std::signal(sig, SIG_DFL);
    // The blocked set survives exec, as ignored signals do, so it has to be emptied here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (err_pipe[1] >= 0) dup2(err_pipe[1], 2);
    // _exit leaves without flushing stdio buffers copied from the test process. A test sees 126
    // when the folder cannot be entered and 127 when the program cannot be run.
    if (chdir(opt.cwd.c_str()) != 0) _exit(126);
    execvpe(c_args[0], c_args.data(), c_env.data());
    _exit(127);
  }
  // Keeps the master out of children started later; a copy held by one of them would keep this
  // terminal open after the harness closes it.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  // pump reads until EAGAIN, so a blocking descriptor would hang it once the output is used up.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  if (err_pipe[1] >= 0) {
    // With the parent's write end left open, the pipe would never report its end.
    close(err_pipe[1]);
    err_fd = err_pipe[0];
    fcntl(err_fd, F_SETFL, fcntl(err_fd, F_GETFL) | O_NONBLOCK);
  }
}

// A child that is still running gets SIGKILL, which it cannot catch or ignore, and the blocking
// reap then leaves no zombie.
VtermTerminal::~VtermTerminal() {
  if (!reap(false)) {
    kill(pid, SIGKILL);
    reap(true);
  }
  if (master >= 0) close(master);
  if (err_fd >= 0) close(err_fd);
  vterm_free(vt);
}

// bytes_read and output take the raw bytes, before conversion and splitting, so tests can search
// output for exactly what the program sent.
void VtermTerminal::feed(const char* bytes, size_t n) {
  bytes_read += n;
  if (keep_output) output.append(bytes, n);
  std::string text(bytes, n);
  if (!charset.empty()) { // one byte a character: each read converts on its own
    std::string utf8;
    for (unsigned char c : text) utf8 += c < 0x80 ? std::string(1, char(c)) : high_utf8[c - 0x80];
    text = utf8;
  }
  std::string fixed = split_private_modes(carry, text);
  vterm_input_write(vt, fixed.data(), fixed.size());
}

// Waits up to timeout_ms for output, then drains whatever is ready on the pty and the stderr pipe.
// It may return much earlier than the timeout, so callers that need a span of time must loop.
void VtermTerminal::pump(int timeout_ms) {
  pollfd fds[2];
  int nfds = 0;
  if (!pty_closed) fds[nfds++] = {master, POLLIN, 0};
  if (err_fd >= 0) fds[nfds++] = {err_fd, POLLIN, 0};
  if (nfds == 0) { // nothing more can come: just let the time pass
    poll(nullptr, 0, timeout_ms);
    reap(false);
    return;
  }
  if (poll(fds, nfds_t(nfds), timeout_ms) <= 0) {
    reap(false);
    return;
  }
  char buf[65536];
  for (int k = 0; k < nfds; k++) {
    // A hangup can arrive without POLLIN; reading then still fetches what is left and finds the
    // end.
    if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    for (;;) {
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        if (fds[k].fd == master)
          feed(buf, size_t(n));
        else
          err_text.append(buf, size_t(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      // EIO from the master once the last slave descriptor is closed; 0 at the pipe's end.
      if (fds[k].fd == master)
        pty_closed = true;
      else {
        close(err_fd);
        err_fd = -1;
      }
      break;
    }
  }
}

// Returns after one pump that brought no terminal bytes; steady output keeps it going until
// timeout_ms or until the pty closes.
void VtermTerminal::settle(int quiet_ms, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end && !pty_closed) {
    size_t before = bytes_read;
    pump(quiet_ms);
    if (bytes_read == before) return;
  }
}

// Reads no faster than the given rate, leaving the rest in the pty so that a fast writer can be
// held up. The allowance grows with time: at 1000 bytes a second, 250 ms allow 250 bytes, and with
// 200 already read the next read takes at most 50.
size_t VtermTerminal::pump_slowly(int ms, int bytes_per_second) {
  using namespace std::chrono;
  auto start = steady_clock::now();
  size_t got = 0;
  char buf[4096];
  for (;;) {
    auto spent = duration_cast<milliseconds>(steady_clock::now() - start).count();
    if (spent >= ms || pty_closed) break;
    size_t allowed = size_t(spent) * size_t(bytes_per_second) / 1000;
    if (allowed > got) {
      ssize_t n = read(master, buf, std::min(allowed - got, sizeof buf));
      if (n > 0) {
        feed(buf, size_t(n));
        got += size_t(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        pty_closed = true;
      }
    }
    poll(nullptr, 0, 2);
  }
  return got;
}

// The search runs over rows joined by newlines, so a text that wraps onto the next row is not
// found.
bool VtermTerminal::wait_for_text(std::string_view text, int timeout_ms) {
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout_ms);
}

// Also succeeds at once if the text has not appeared yet, so wait for it to appear first.
bool VtermTerminal::wait_for_gone(std::string_view text, int timeout_ms) {
  return wait_until([&] { return screen_text().find(text) == std::string::npos; }, timeout_ms);
}

int VtermTerminal::rows() const {
  int r, c;
  vterm_get_size(vt, &r, &c);
  return r;
}

int VtermTerminal::cols() const {
  int r, c;
  vterm_get_size(vt, &r, &c);
  return c;
}

VtCell VtermTerminal::cell(int row, int col) const {
  VTermScreenCell c{};
  VtCell out;
  if (!vterm_screen_get_cell(screen, VTermPos{row, col}, &c)) return out;
  // 0 marks a cell nothing was written to, and -1 the right half of a wide character; both read as
  // a blank. The loop below also collects combining characters of the same cell.
  if (c.chars[0] == 0 || c.chars[0] == uint32_t(-1)) out.text = " ";
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k] && c.chars[k] != uint32_t(-1); k++)
    out.text += utf8(c.chars[k]);
  out.fg = colour_index(c.fg, true);
  out.bg = colour_index(c.bg, false);
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  return out;
}

// The result is UTF-8, so a position in it is a byte offset and not a column: a frame character
// takes three bytes.
std::string VtermTerminal::row_text(int row) const {
  std::string s;
  for (int col = 0; col < cols(); col++) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
    if (c.chars[0] == uint32_t(-1)) continue; // right half of a wide character
    s += cell(row, col).text;
  }
  return s;
}

std::string VtermTerminal::screen_text() const {
  std::string s;
  for (int row = 0; row < rows(); row++) s += row_text(row) + "\n";
  return s;
}

// Adds each cell's attribute to the text, so two images differ even when just a colour has
// changed.
std::string VtermTerminal::screen_image() const {
  std::string s = screen_text();
  for (int row = 0; row < rows(); row++)
    for (int col = 0; col < cols(); col++) s += std::to_string(pc_attr(cell(row, col))) + ",";
  return s;
}

// Sends the bytes as they are, past libvterm's key encoder and without charset conversion.
void VtermTerminal::send(std::string_view bytes) {
  on_output(bytes.data(), bytes.size(), this);
}

void VtermTerminal::send_text(std::string_view utf8) {
  send(charset.empty() ? std::string(utf8) : convert(charset, "UTF-8", utf8));
}

// Strips modifier prefixes in whatever order they come, then lets libvterm encode the key, which
// reaches the program through on_output. "Alt+0" leaves "0" with the Alt modifier. An unknown name
// throws.
void VtermTerminal::send_key(std::string_view name) {
  int mod = VTERM_MOD_NONE;
  for (;;) {
    if (name.starts_with("Shift+"))
      mod |= VTERM_MOD_SHIFT, name.remove_prefix(6);
    else if (name.starts_with("Ctrl+"))
      mod |= VTERM_MOD_CTRL, name.remove_prefix(5);
    else if (name.starts_with("Alt+"))
      mod |= VTERM_MOD_ALT, name.remove_prefix(4);
    else
      break;
  }
  auto m = VTermModifier(mod);
  auto it = key_names().find(name);
  if (it != key_names().end()) {
    vterm_keyboard_key(vt, it->second, m);
  } else if (name.size() >= 2 && name[0] == 'F' &&
             name.find_first_not_of("0123456789", 1) == name.npos) {
    vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(std::stoi(std::string(name.substr(1))))), m);
  } else if (name.size() == 1) {
    vterm_keyboard_unichar(vt, uint32_t((unsigned char)name[0]), m);
  } else {
    throw std::invalid_argument("unknown key name " + std::string(name));
  }
}

// Writes an SGR mouse report, which counts from 1 and puts the column first: row 24, column 75,
// button 0 gives ESC[<0;76;25M. The report is sent whether or not the program has asked for mouse
// input.
void VtermTerminal::mouse_press(int row, int col, int button) {
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
       std::to_string(row + 1) + "M");
}

// The same report as for a press, with a final "m" in place of "M" to mark the release.
void VtermTerminal::mouse_release(int row, int col, int button) {
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
       std::to_string(row + 1) + "m");
}

void VtermTerminal::click(int row, int col, int button) {
  mouse_press(row, col, button);
  mouse_release(row, col, button);
}

void VtermTerminal::resize(int new_rows, int new_cols) {
  // The screen takes its new size before the program hears of it, so the redraw lands on a grid
  // that already fits.
  vterm_set_size(vt, new_rows, new_cols);
  winsize ws{};
  ws.ws_row = (unsigned short)new_rows;
  ws.ws_col = (unsigned short)new_cols;
  ioctl(master, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH to the program
}

void VtermTerminal::signal(int sig) {
  // After the reap the kernel may give the pid to another process, so no signal is sent then.
  if (!reaped) kill(pid, sig);
}

// Returns true when there is no child left to wait for. The status can be fetched from the kernel
// just once, so it is kept in wait_status for later calls.
bool VtermTerminal::reap(bool block) {
  if (reaped || pid <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid, &status, block ? 0 : WNOHANG);
  if (r == pid) {
    reaped = true;
    wait_status = status;
  }
  return reaped;
}

// Asked through the master, which on Linux shows the line settings of the program's side. Line
// editing, echo and signal keys must all be on again.
bool VtermTerminal::line_mode_restored() const {
  termios t{};
  if (tcgetattr(master, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

bool VtermTerminal::running() {
  return !reap(false);
}

bool VtermTerminal::wait_exit(int timeout_ms) {
  if (!wait_until([&] { return reap(false); }, timeout_ms)) return false;
  // Whatever the program wrote last may still wait in the pty's buffer.
  while (!pty_closed || err_fd >= 0) {
    size_t before = bytes_read + err_text.size();
    pump(50);
    if (bytes_read + err_text.size() == before) break;
  }
  return true;
}

bool VtermTerminal::exited_normally() const {
  return reaped && WIFEXITED(wait_status);
}

// Follows the shell's convention, with -1 while the child has not been reaped. Death by SIGTERM
// and a plain exit(143) both give 143; exited_normally tells them apart.
int VtermTerminal::exit_code() const {
  if (!reaped) return -1;
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  return 128 + WTERMSIG(wait_status);
}

ScratchDir::ScratchDir() {
  // A writable array, because mkdtemp puts the chosen name in place of the X's.
  char tmpl[] = "/tmp/tavorn-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have made the folder read-only, and its entries could not be removed then. The
  // error_code overloads report failures without throwing, as a destructor must not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path, ec);
}

std::string describe_screen(const VtermTerminal& t) {
  std::string s = "screen (alt " + std::to_string(t.altscreen) + ", cursor " +
                  std::to_string(t.cursor_visible) + ", mouse " + std::to_string(t.mouse_mode) +
                  "):\n" + t.screen_text();
  if (!t.err_text.empty()) s += "stderr:\n" + t.err_text;
  return s;
}
