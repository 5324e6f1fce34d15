// The text screen, cursor, keyboard queue and mouse queue shared by both console backends.
// The grid is the PC's text memory: drawing writes it directly, and it reaches the backend only
// when a loop is about to wait for input that has not come (and at pauses), so that input
// already waiting is handled before anything is sent.
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

unsigned char grid[SCREEN_BYTES];
ConsoleBackend* backend = nullptr;
// The mode reported before the terminal is taken over: anything but 3, so that setting it again
// at the end gives the terminal back.
int current_mode = 2;
bool taken_over = false;
bool cursor_visible = true;
int cursor_y = 0, cursor_x = 0;

struct MouseState {
  int status, y_px, x_px;
  long at;
  int wheel;
};
// Keyboard words, each with a mark when a test scripted it as the answer to what the program
// shows next (never typed ahead, so never dropped as typed ahead).
constexpr uint32_t KEY_SCRIPTED = 0x10000;
std::deque<uint32_t> keys;
std::deque<MouseState> mouse_changes;
MouseState mouse_now{0, 0, 0, -1, 0};
int wheel_now = 0; // the notches that came with mouse_now
// The driver's buttons, and those of them pressed where nothing could see the press (off the
// grid, or while the grid was not shown): they are not reported down until let go.
int buttons_down = 0, buttons_unseen = 0;
bool grid_shown = true;
// Whether the loop now running reads both devices: each kind of read sets its own flag and
// takes the other's, so a loop that only reads the keys does not count on mouse changes being
// read, nor one that only follows the mouse on keys.
bool keys_looked = false, mouse_looked = false;
// A mouse read gave a change since the last key test: the loop has something to act on, so the
// key test must not wait.
bool mouse_changed = false;
// How long a read waits for a change while a button is held: loops that follow a held button
// (scrolling, the key bar, a chord) poll, and must not spin.
constexpr int HELD_WAIT_MS = 10;
std::string deferred_stdout;
void (*signal_hook)() = nullptr;
void (*present_hook)() = nullptr;

ConsoleBackend* active() {
  if (!backend) backend = terminal_backend();
  return backend;
}

// The program looks for a key: with none queued, the backend gives those it held back.
void want_keys() {
  if (keys.empty()) active()->keys_wanted();
}

bool off_grid(int y_px, int x_px) {
  return y_px < 0 || x_px < 0 || y_px >= SCREEN_ROWS * 8 || x_px >= SCREEN_COLS * 8;
}

// Input the running loop will read next: keys if it tests the keyboard, mouse changes if it
// reads the mouse.
bool input_waiting(bool for_keys, bool for_mouse) {
  return (for_keys && (!keys.empty() || active()->keys_held())) ||
         (for_mouse && !mouse_changes.empty());
}

// Takes in what the terminal has already sent; true when input for the running loop is
// waiting. When none is, the loop is about to wait, and the screen is presented.
bool take_in(bool for_keys, bool for_mouse) {
  if (input_waiting(for_keys, for_mouse)) return true;
  active()->wait_input(0);
  if (for_keys) want_keys();
  return input_waiting(for_keys, for_mouse);
}

} // namespace

unsigned char* vid_mem = grid;

void console_use(ConsoleBackend* b) {
  delete backend;
  backend = b;
  keys.clear();
  mouse_changes.clear();
  mouse_now = {0, 0, 0, -1, 0};
  wheel_now = 0;
  buttons_down = buttons_unseen = 0;
  grid_shown = true;
  keys_looked = mouse_looked = mouse_changed = false;
  deferred_stdout.clear();
  current_mode = 2;
  taken_over = false;
  cursor_visible = true;
  cursor_y = cursor_x = 0;
}

bool console_push_key(uint16_t word) {
  if (!grid_shown) return false;
  keys.push_back(word);
  return true;
}

bool console_push_mouse(int status, int y_px, int x_px, long at, int wheel) {
  bool unseen = !grid_shown || off_grid(y_px, x_px);
  if (unseen) buttons_unseen |= status & ~buttons_down;
  buttons_unseen &= status;
  buttons_down = status;
  if (!grid_shown) return false;
  MouseState m{status & ~buttons_unseen, y_px, x_px, at, unseen ? 0 : wheel};
  // Notches of a wheel turned without anything else changing go with the state before them,
  // so that a quick turn is one read.
  if (m.wheel != 0 && at < 0 && !mouse_changes.empty()) {
    MouseState& last = mouse_changes.back();
    if (last.at < 0 && last.status == m.status && last.y_px == y_px && last.x_px == x_px) {
      last.wheel += m.wheel;
      return true;
    }
  }
  mouse_changes.push_back(m);
  return true;
}

bool console_push_scripted_key(uint16_t word) {
  if (!console_push_key(word)) return false;
  keys.back() |= KEY_SCRIPTED;
  return true;
}

void console_grid_shown(bool shown) {
  grid_shown = shown;
}

CONSOLE_INSIDE console_inside() {
  return {static_cast<int>(keys.size()),
          static_cast<int>(mouse_changes.size()),
          cursor_visible,
          cursor_y,
          cursor_x,
          &deferred_stdout};
}

bool console_ready(std::string* why) {
  return active()->ready(why);
}

int bios_get_mode() {
  return current_mode;
}

void bios_set_mode(int mode) {
  if (mode == 3 && !taken_over) {
    active()->take_over();
    taken_over = true;
  } else if (mode != 3 && taken_over) {
    console_shutdown(); // the terminal back as it was, then what was kept for standard output
  }
  current_mode = mode;
  if (mode == 3) bios_clear();
}

int bios_last_row() {
  return SCREEN_ROWS - 1;
}

void bios_cursor(bool visible) {
  cursor_visible = visible;
}

void bios_cursor_at(int y, int x) {
  cursor_y = y;
  cursor_x = x;
}

void bios_clear() {
  for (int i = 0; i < SCREEN_BYTES; i += 2) {
    grid[i] = ' ';
    grid[i + 1] = 0x07;
  }
}

void console_on_present(void (*hook)()) {
  present_hook = hook;
}

void console_present() {
  if (present_hook) present_hook();
  if (taken_over) active()->present(grid, cursor_visible, cursor_y, cursor_x);
}

bool bios_key_waiting() {
  bool for_mouse = mouse_looked, acting = mouse_changed;
  mouse_looked = mouse_changed = false;
  keys_looked = true;
  want_keys();
  if (!take_in(true, for_mouse) && !acting) {
    console_present();
    // Nothing time-based is pending unless a button is held: wait for input of either kind.
    // Mouse changes already waiting may be read by the loop after this test (its first pass
    // cannot tell), so then the wait is short too.
    bool soon = mouse_now.status != 0 || !mouse_changes.empty();
    active()->wait_input(soon ? HELD_WAIT_MS : -1);
    want_keys();
  }
  return !keys.empty();
}

uint16_t bios_key_read() {
  keys_looked = true;
  want_keys();
  if (!take_in(true, false)) console_present();
  while (keys.empty()) {
    active()->wait_input(-1);
    want_keys();
  }
  uint16_t w = static_cast<uint16_t>(keys.front());
  keys.pop_front();
  return w;
}

void bios_key_drop_typed() {
  active()->wait_input(0);
  std::erase_if(keys, [](uint32_t k) { return !(k & KEY_SCRIPTED); });
}

int mouse_read(int* y_px, int* x_px) {
  bool for_keys = keys_looked;
  keys_looked = false;
  mouse_looked = true;
  if (!take_in(for_keys, true)) {
    console_present();
    if (mouse_now.status != 0) active()->wait_input(HELD_WAIT_MS);
  }
  wheel_now = 0;
  if (!mouse_changes.empty()) {
    mouse_now = mouse_changes.front();
    mouse_changes.pop_front();
    wheel_now = mouse_now.wheel;
    mouse_changed = true;
    if (mouse_now.at >= 0) active()->mouse_time(mouse_now.at);
  }
  *y_px = mouse_now.y_px;
  *x_px = mouse_now.x_px;
  return mouse_now.status;
}

int mouse_wheel() {
  return wheel_now;
}

void mouse_drop_changes() {
  if (!mouse_changes.empty()) {
    mouse_now = mouse_changes.back();
    mouse_changes.clear();
    if (mouse_now.at >= 0) active()->mouse_time(mouse_now.at);
  }
  wheel_now = 0;
}

void mouse_picture(int n) {
  active()->set_picture(n);
}

void console_tone() {
  active()->bell();
}

void console_pause(int ms) {
  console_present();
  active()->pause(ms);
}

void console_on_signal(void (*shutdown)()) {
  signal_hook = shutdown;
}

void console_run_signal_hook() {
  if (signal_hook) {
    auto hook = signal_hook;
    signal_hook = nullptr;
    hook();
  }
}

void console_shutdown() {
  if (taken_over) {
    active()->give_back();
    taken_over = false;
  }
  if (!deferred_stdout.empty()) {
    fwrite(deferred_stdout.data(), 1, deferred_stdout.size(), stdout);
    fflush(stdout);
    deferred_stdout.clear();
  }
}

void console_defer_stdout(const char* text) {
  deferred_stdout += text;
}

void console_fatal_stdout(const char* text) {
  console_defer_stdout(text);
  console_shutdown();
  std::exit(1);
}
