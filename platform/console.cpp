// The text screen, cursor, keyboard queue and mouse queue shared by both console backends.
// The grid is the PC's text memory: drawing writes it directly, and it reaches the backend only
// at the moments listed in console.h (key tests and reads, mouse reads, pauses).
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/drive_media.h"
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
};
// Keyboard words, and marks among them: when the program comes to read the key after a mark,
// the backend is told (the in-memory console records the screen there).
constexpr uint32_t KEY_MARK = 0x10000;
std::deque<uint32_t> keys;
std::deque<MouseState> mouse_changes;
MouseState mouse_now{0, 0, 0, -1};
std::string deferred_stdout;
void (*signal_hook)() = nullptr;

ConsoleBackend* active() {
  if (!backend) backend = terminal_backend();
  return backend;
}

// Tells the backend of every mark at the head of the key queue.
void take_snaps() {
  while (!keys.empty() && keys.front() == KEY_MARK) {
    keys.pop_front();
    active()->mark();
  }
}

} // namespace

unsigned char* vid_mem = grid;

void console_use(ConsoleBackend* b) {
  delete backend;
  backend = b;
  keys.clear();
  mouse_changes.clear();
  mouse_now = {0, 0, 0, -1};
  deferred_stdout.clear();
  current_mode = 2;
  taken_over = false;
  cursor_visible = true;
  cursor_y = cursor_x = 0;
}

void console_push_key(uint16_t word) {
  keys.push_back(word);
}

void console_push_mouse(int status, int y_px, int x_px, long at) {
  mouse_changes.push_back({status, y_px, x_px, at});
}

void console_push_mark() {
  keys.push_back(KEY_MARK);
}

int console_keys_queued() {
  int n = 0;
  for (uint32_t k : keys) n += k != KEY_MARK;
  return n;
}

int console_mouse_queued() {
  return static_cast<int>(mouse_changes.size());
}

void console_cursor_state(bool* visible, int* y, int* x) {
  *visible = cursor_visible;
  *y = cursor_y;
  *x = cursor_x;
}

void console_report_mode(int mode) {
  current_mode = mode;
}

const std::string& console_deferred_stdout() {
  return deferred_stdout;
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

// Showing the screen ends what the program does for one key: the drives are let go, so that a
// diskette changed while the user looks is read afresh.
void console_present() {
  drives_release();
  if (taken_over) active()->present(grid, cursor_visible, cursor_y, cursor_x);
}

bool bios_key_waiting() {
  console_present();
  take_snaps();
  if (keys.empty()) active()->wait_input(10);
  return !keys.empty();
}

uint16_t bios_key_read() {
  console_present();
  take_snaps();
  while (keys.empty()) {
    active()->wait_input(-1);
    take_snaps();
  }
  uint16_t w = static_cast<uint16_t>(keys.front());
  keys.pop_front();
  return w;
}

int mouse_read(int* y_px, int* x_px) {
  console_present();
  if (mouse_changes.empty()) active()->wait_input(0);
  if (!mouse_changes.empty()) {
    mouse_now = mouse_changes.front();
    mouse_changes.pop_front();
    if (mouse_now.at >= 0) clock_fix_hundredths(mouse_now.at);
  }
  *y_px = mouse_now.y_px;
  *x_px = mouse_now.x_px;
  return mouse_now.status;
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
