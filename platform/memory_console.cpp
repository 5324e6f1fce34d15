// The in-memory console of the tests: a backend that shows nothing and waits for nothing, fed
// by the test's keys and mouse states; pauses are recorded, not slept; and the test clock.
#include "platform/memory_console.h"
#include "base/cp866.h"
#include "platform/console_backend.h"

#include <cstdio>
#include <deque>

namespace {

// What the script holds behind its first mark: keys, and marks, each of which records the
// screen or gives a mouse state when the program comes to read the key after it.
struct SCRIPTED {
  bool mark, snap;
  bool ahead; // a key typed ahead of the question it would answer
  uint16_t word;
  int status, row, col;
};

// The test clock: fixed where a test sets it, until clock_real().
bool clock_fixed = false;
// Where a fixed clock starts when only its place within the hour is given.
DOS_DATE_TIME fixed_at{1994, 5, 3, 14, 0, 0, 0};

void fixed_time(DOS_DATE_TIME* now) {
  *now = fixed_at;
}

struct MemoryConsole : ConsoleBackend {
  int starved_polls = 0;
  int picture = 0;
  int bells = 0;
  bool grid_shown = true;
  std::deque<SCRIPTED> held; // from the first mark not yet reached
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
  bool keys_held() override { return !held.empty(); }
  // The marks now reached, then the keys up to the next one.
  void keys_wanted() override {
    for (; !held.empty() && held.front().mark; held.pop_front()) {
      const SCRIPTED& a = held.front();
      if (a.snap)
        snaps.push_back(memcon_dump());
      else
        console_push_mouse(a.status, a.row * 8, a.col * 8, -1);
    }
    for (; !held.empty() && !held.front().mark; held.pop_front()) {
      if (held.front().ahead)
        console_push_key(held.front().word);
      else
        console_push_scripted_key(held.front().word);
    }
  }
  void mouse_time(long at) override { clock_set_hundredths(at); }
};

MemoryConsole* installed = nullptr;

MemoryConsole* memory() {
  return installed;
}

} // namespace

void memcon_install() {
  installed = new MemoryConsole;
  console_use(installed);
  bios_set_mode(7); // the earlier mode, as a text terminal reports it
  bios_clear();
}

void memcon_key(uint16_t word) {
  MemoryConsole* m = memory();
  m->starved_polls = 0;
  if (m->held.empty())
    console_push_scripted_key(word);
  else if (m->grid_shown) // else dropped as it arrives, as the console drops it
    m->held.push_back({false, false, false, word, 0, 0, 0});
}

void memcon_key_typed_ahead(uint16_t word) {
  MemoryConsole* m = memory();
  m->starved_polls = 0;
  if (m->held.empty())
    console_push_key(word);
  else if (m->grid_shown)
    m->held.push_back({false, false, true, word, 0, 0, 0});
}

void memcon_keys(const std::string& text) {
  for (unsigned char c : text) memcon_key(c);
}

void memcon_mouse(int status, int row, int col, long at) {
  memory()->starved_polls = 0;
  console_push_mouse(status, row * 8, col * 8, at);
}

void memcon_mouse_among_keys(int status, int row, int col) {
  memory()->held.push_back({true, false, false, 0, status, row, col});
}

void memcon_wheel(int notches, int row, int col) {
  memory()->starved_polls = 0;
  console_push_mouse(0, row * 8, col * 8, -1, notches);
}

void memcon_resize(int rows, int cols) {
  memory()->grid_shown = rows >= SCREEN_ROWS && cols >= SCREEN_COLS;
  console_grid_shown(memory()->grid_shown);
}

int memcon_keys_left() {
  int n = console_inside().keys_queued;
  for (const SCRIPTED& s : memory()->held) n += !s.mark;
  return n;
}

void memcon_snap() {
  memory()->held.push_back({true, true, false, 0, 0, 0, 0});
}

const std::vector<std::string>& memcon_snaps() {
  return memory()->snaps;
}

int memcon_mouse_left() {
  return console_inside().mouse_queued;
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
  return console_inside().cursor_visible;
}
int memcon_cursor_y() {
  return console_inside().cursor_y;
}
int memcon_cursor_x() {
  return console_inside().cursor_x;
}
int memcon_picture() {
  return memory()->picture;
}
int memcon_mode() {
  return bios_get_mode();
}
std::string memcon_stdout() {
  return *console_inside().deferred_stdout;
}

void clock_set(const DOS_DATE_TIME& at) {
  fixed_at = at;
  clock_fixed = true;
  clock_source(fixed_time);
}

void clock_set_hundredths(long h) {
  if (!clock_fixed) clock_set(fixed_at);
  fixed_at.minute = static_cast<int>(h / 6000);
  fixed_at.second = static_cast<int>(h / 100 % 60);
  fixed_at.hundred = static_cast<int>(h % 100);
}

void clock_real() {
  clock_fixed = false;
  clock_source(nullptr);
}

int tones_sounded() {
  return memory() ? memory()->bells : 0;
}
