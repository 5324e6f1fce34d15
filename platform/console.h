// The PC's text screen, keyboard and mouse, as the rest of the program sees them.
// Cells are (character, attribute) byte pairs in code page 866, row by row, 80 x 25; the grid is
// written directly through vid_mem and sent to the terminal only where it changed, at every
// keyboard test or read, every mouse read and every pause. Coordinates are 0-based (row, column).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_BYTES = SCREEN_COLS * SCREEN_ROWS * 2;

// The text video memory: SCREEN_BYTES bytes, owned by the platform.
extern unsigned char* vid_mem;

// Video BIOS stand-ins. Mode 3 takes the terminal over (alternate screen, raw keys, mouse);
// setting the mode that bios_get_mode returned before gives the terminal back as it was.
int bios_get_mode();
void bios_set_mode(int mode);
int bios_last_row(); // 24
void bios_cursor(bool visible);
void bios_cursor_at(int y, int x);
void bios_clear(); // rows 0 to 24 blank in attribute 07h

// Sends the changed cells and the cursor to the terminal.
void console_present();

// Keyboard BIOS stand-ins: PC keyboard words, character code in the low byte, scan code high.
// bios_key_waiting may wait up to 10 ms on the terminal when nothing is pending (100 ms once
// nothing has come for a second and no mouse button is held; input ends the wait at once), so
// that a polling loop costs no measurable CPU.
uint16_t bios_key_read();
bool bios_key_waiting();

// Mouse driver stand-ins: button status (1 left, 2 right, 4 middle) and pointer position in
// pixels, 8 to a cell. Each change of state is seen by exactly one read.
int mouse_read(int* y_px, int* x_px);
// Pointer pictures 0 arrow, 1 tick, 2 cross, 3 up arrow, 4 down arrow; shown where the
// terminal can change its pointer shape.
void mouse_picture(int n);

// Text the program writes to standard output. A fatal one gives the terminal back first, writes
// the text and ends the program with status 1; a deferred one is written once the terminal has
// been given back at exit.
[[noreturn]] void console_fatal_stdout(const char* text);
void console_defer_stdout(const char* text);

// Called once the terminal is taken over, before it is given back on a signal (SIGTERM, SIGHUP,
// SIGINT): the program closes its files there. The terminal is then restored and the program
// ends with status 128 + signal.
void console_on_signal(void (*shutdown)());

// ---- The in-memory console, for tests ----------------------------------------------------

// Makes the in-memory console the active one (instead of the terminal) and resets it: a blank
// grid in attribute 07h, no keys, no mouse events, mode 7 reported as the earlier mode.
void memcon_install();
// Queues keyboard words and mouse states. A mouse state is read by exactly one mouse_read;
// once the queue is empty the last state stays. `at` sets the clock (hundredths of the hour,
// see system.h) when the state is read, or leaves it when negative.
void memcon_key(uint16_t word);
void memcon_keys(const std::string& text_cp866); // each byte as a key with its character code
void memcon_mouse(int status, int row, int col, long at = -1);
int memcon_keys_left();
// Queues a marker among the keys: when the program comes to read the key after it, the screen
// is recorded (memcon_dump) into memcon_snaps(), so a test sees what a window showed while it
// waited for its answer.
void memcon_snap();
const std::vector<std::string>& memcon_snaps();
int memcon_mouse_left();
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
