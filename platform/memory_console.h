// The in-memory console of the tests: a backend with no terminal, into which a test types
// keyboard words and mouse states and from which it reads the grid; and a clock that stays
// where a test sets it. Only tests and benchmarks link it.
#pragma once

#include "platform/console.h"
#include "platform/system.h"

#include <cstdint>
#include <string>
#include <vector>

// Makes the in-memory console the active one (instead of the terminal) and resets it: a blank
// grid in attribute 07h, no keys, no mouse events, mode 7 reported as the earlier mode, no
// pauses recorded.
void memcon_install();
// Queues keyboard words and mouse states. A mouse state is read by exactly one mouse_read;
// once the queue is empty the last state stays. `at` sets the clock (hundredths of the hour,
// see system.h) when the state is read, or leaves it when negative.
void memcon_key(uint16_t word);
void memcon_keys(const std::string& text_cp866); // each byte as a key with its character code
// A key typed while the program was busy, before it asked what the key would answer: a command
// that drops the keys typed ahead (bios_key_drop_typed) drops it; other keys are answers.
void memcon_key_typed_ahead(uint16_t word);
void memcon_mouse(int status, int row, int col, long at = -1);
// A mouse state queued among the keys: it comes while the program waits for the key after it,
// as a click made while a prompt waits.
void memcon_mouse_among_keys(int status, int row, int col);
// The wheel turned by `notches` (negative up) with no button down, the pointer at a cell.
void memcon_wheel(int notches, int row, int col);
// The terminal's size: while it is smaller than the grid, keys and mouse states given are
// dropped as they arrive, as the terminal backend drops them while it shows its notice.
void memcon_resize(int rows, int cols);
int memcon_keys_left();
// Queues a marker among the keys: when the program comes to read the key after it, the screen
// is recorded (memcon_dump) into memcon_snaps(), so a test sees what a window showed while it
// waited for its answer.
void memcon_snap();
const std::vector<std::string>& memcon_snaps();
int memcon_mouse_left();
// Pauses take no time here; each is recorded with its length and the screen it showed.
struct MEMCON_PAUSE {
  int ms;
  std::string screen; // memcon_dump() at the pause
};
const std::vector<MEMCON_PAUSE>& memcon_pauses();
// A read with nothing queued (or many polls with nothing queued) throws memcon_starved, so a
// test that runs out of script fails instead of hanging.
struct memcon_starved {};
// The grid as text: 25 rows of UTF-8, then a blank line and 25 rows of 80 attribute letters
// (see tests/golden/README.md); and single cells.
std::string memcon_dump();
std::string memcon_row_text(int y); // UTF-8, 80 characters
unsigned char memcon_char(int y, int x);
unsigned char memcon_attr(int y, int x);
bool memcon_cursor_visible();
int memcon_cursor_y();
int memcon_cursor_x();
int memcon_picture(); // the last pointer picture set
int memcon_mode();
std::string memcon_stdout(); // what was written to standard output

// The test clock: fixed where it is set, until clock_real(); tones_sounded counts the tones of
// the in-memory console since it was installed.
void clock_set(const DOS_DATE_TIME& at);
void clock_set_hundredths(long hundredths);
void clock_real();
int tones_sounded();
