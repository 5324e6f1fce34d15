// The in-memory console of the tests: a backend that shows nothing and waits for nothing, fed
// by the test's keys and mouse states; pauses are recorded, not slept; and the test clock.
#include "platform/memory_console.h"
#include "platform/console_backend.h"
#include "platform/cp866.h"

#include <cstdio>
#include <deque>

namespace {

// What a mark among the keys does: record the screen, or give a mouse state.
struct MarkAction {
  bool snap;
  int status, row, col;
};

struct MemoryConsole : ConsoleBackend {
  int starved_polls = 0;
  int picture = 0;
  int bells = 0;
  std::deque<MarkAction> marks;
  std::vector<std::string> snaps;
  std::vector<MEMCON_PAUSE> pauses;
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
  void bell() override { bells++; }
  void pause(int ms) override { pauses.push_back({ms, memcon_dump()}); }
  void mark() override {
    MarkAction a = marks.front();
    marks.pop_front();
    if (a.snap)
      snaps.push_back(memcon_dump());
    else
      console_push_mouse(a.status, a.row * 8, a.col * 8, -1);
  }
};

MemoryConsole* installed = nullptr;

MemoryConsole* memory() {
  return installed;
}

} // namespace

void memcon_install() {
  installed = new MemoryConsole;
  console_use(installed);
  console_report_mode(7);
  bios_clear();
}

void memcon_key(uint16_t word) {
  memory()->starved_polls = 0;
  console_push_scripted_key(word);
}

void memcon_key_typed_ahead(uint16_t word) {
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

void memcon_mouse_among_keys(int status, int row, int col) {
  memory()->marks.push_back({false, status, row, col});
  console_push_mark();
}

void memcon_wheel(int notches, int row, int col) {
  memory()->starved_polls = 0;
  console_push_mouse(0, row * 8, col * 8, -1, notches);
}

void memcon_resize(int rows, int cols) {
  console_grid_shown(rows >= SCREEN_ROWS && cols >= SCREEN_COLS);
}

int memcon_keys_left() {
  return console_keys_queued();
}

void memcon_snap() {
  memory()->marks.push_back({true, 0, 0, 0});
  console_push_mark();
}

const std::vector<std::string>& memcon_snaps() {
  return memory()->snaps;
}

int memcon_mouse_left() {
  return console_mouse_queued();
}

const std::vector<MEMCON_PAUSE>& memcon_pauses() {
  return memory()->pauses;
}

unsigned char memcon_char(int y, int x) {
  return vid_mem[(y * SCREEN_COLS + x) * 2];
}
unsigned char memcon_attr(int y, int x) {
  return vid_mem[(y * SCREEN_COLS + x) * 2 + 1];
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
  bool v;
  int y, x;
  console_cursor_state(&v, &y, &x);
  return v;
}
int memcon_cursor_y() {
  bool v;
  int y, x;
  console_cursor_state(&v, &y, &x);
  return y;
}
int memcon_cursor_x() {
  bool v;
  int y, x;
  console_cursor_state(&v, &y, &x);
  return x;
}
int memcon_picture() {
  return memory()->picture;
}
int memcon_mode() {
  return bios_get_mode();
}
std::string memcon_stdout() {
  return console_deferred_stdout();
}

void clock_set(const DOS_DATE_TIME& at) {
  clock_fix(&at);
}

void clock_set_hundredths(long hundredths) {
  clock_fix_hundredths(hundredths);
}

void clock_real() {
  clock_fix(nullptr);
}

int tones_sounded() {
  return memory() ? memory()->bells : 0;
}
