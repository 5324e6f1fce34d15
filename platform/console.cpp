// The text screen, cursor, keyboard queue and mouse queue shared by both console backends.
// The grid is the PC's text memory: drawing writes it directly, and it reaches the backend only
// at the moments listed in console.h (key tests and reads, mouse reads, pauses).
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp866.h"
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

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
// Keyboard words, and markers where a test wants the screen recorded (see memcon_snap).
constexpr uint32_t SNAP_MARK = 0x10000;
std::deque<uint32_t> keys;
std::vector<std::string> snaps;
std::deque<MouseState> mouse_changes;
MouseState mouse_now{0, 0, 0, -1};
std::string deferred_stdout;
void (*signal_hook)() = nullptr;

ConsoleBackend* active() {
  if (!backend) backend = terminal_backend();
  return backend;
}

// Records the screen for every snapshot marker at the head of the key queue.
void take_snaps() {
  while (!keys.empty() && keys.front() == SNAP_MARK) {
    keys.pop_front();
    snaps.push_back(memcon_dump());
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
  snaps.clear();
  deferred_stdout.clear();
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

void console_present() {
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
    if (mouse_now.at >= 0) clock_set_hundredths(mouse_now.at);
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

// ---- The in-memory console -------------------------------------------------------------

namespace {

struct MemoryConsole : ConsoleBackend {
  int starved_polls = 0;
  int picture = 0;
  void take_over() override {}
  void give_back() override {}
  void present(const unsigned char*, bool, int, int) override {}
  void wait_input(int timeout_ms) override {
    // A blocking wait with nothing scripted can never end; many empty polls in a row mean the
    // code under test is waiting for input the test did not give.
    if (timeout_ms < 0 || ++starved_polls > 20000) {
      starved_polls = 0;
      throw memcon_starved{};
    }
  }
  void set_picture(int n) override { picture = n; }
  void bell() override {}
};

MemoryConsole* memory() {
  return static_cast<MemoryConsole*>(backend);
}

} // namespace

void memcon_install() {
  console_use(new MemoryConsole);
  current_mode = 7;
  bios_clear();
}

void memcon_key(uint16_t word) {
  memory()->starved_polls = 0;
  console_push_key(word);
}

void memcon_keys(const std::string& text) {
  for (unsigned char c : text) memcon_key(c);
}

void memcon_mouse(int status, int row, int col, long at) {
  memory()->starved_polls = 0;
  console_push_mouse(status, row * 8, col * 8, at);
}

int memcon_keys_left() {
  return static_cast<int>(keys.size());
}

void memcon_snap() {
  keys.push_back(SNAP_MARK);
}

const std::vector<std::string>& memcon_snaps() {
  return snaps;
}

int memcon_mouse_left() {
  return static_cast<int>(mouse_changes.size());
}

unsigned char memcon_char(int y, int x) {
  return grid[(y * SCREEN_COLS + x) * 2];
}
unsigned char memcon_attr(int y, int x) {
  return grid[(y * SCREEN_COLS + x) * 2 + 1];
}

std::string memcon_row_text(int y) {
  std::string s;
  for (int x = 0; x < SCREEN_COLS; x++) s += cp866_to_utf8(memcon_char(y, x));
  return s;
}

// Attribute letters: one per attribute byte in use, so that a colour fault shows in a diff.
// Letters not in the table fall back to the two hex digits in brackets.
static std::string attr_letter(unsigned char a) {
  switch (a) {
  case 0x07: return ".";
  case 0x1B: return "b";
  case 0x1E: return "y";
  case 0x30: return "c";
  case 0x3E: return "C";
  case 0x70: return "w";
  case 0x7E: return "W";
  case 0x4F: return "r";
  case 0x0F: return "H";
  case 0x0E: return "Y";
  case 0x3F: return "h";
  default: {
    char buf[8];
    std::snprintf(buf, sizeof buf, "[%02X]", a);
    return buf;
  }
  }
}

std::string memcon_dump() {
  std::string s;
  for (int y = 0; y < SCREEN_ROWS; y++) s += memcon_row_text(y) + "\n";
  s += "\n";
  for (int y = 0; y < SCREEN_ROWS; y++) {
    for (int x = 0; x < SCREEN_COLS; x++) s += attr_letter(memcon_attr(y, x));
    s += "\n";
  }
  return s;
}

bool memcon_cursor_visible() {
  return cursor_visible;
}
int memcon_cursor_y() {
  return cursor_y;
}
int memcon_cursor_x() {
  return cursor_x;
}
int memcon_picture() {
  return memory()->picture;
}
int memcon_mode() {
  return current_mode;
}
std::string memcon_stdout() {
  return deferred_stdout;
}
