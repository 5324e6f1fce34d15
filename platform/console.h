// The PC's text screen, keyboard and mouse, as the rest of the program sees them.
// Cells are (character, attribute) byte pairs in code page 866, row by row, 80 x 25; the grid is
// written directly through vid_mem and sent to the terminal only where it changed, at every
// keyboard test or read, every mouse read and every pause. Coordinates are 0-based (row, column).
#pragma once

#include <cstdint>
#include <string>

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_BYTES = SCREEN_COLS * SCREEN_ROWS * 2;

// The text video memory: SCREEN_BYTES bytes, owned by the platform.
extern unsigned char* vid_mem;

// Video BIOS stand-ins. Mode 3 takes the terminal over (alternate screen, raw keys, mouse);
// setting the mode that bios_get_mode returned before gives the terminal back as it was.
// Whether the screen can be taken over (mode 3): false, with the reason, when there is no
// terminal or none that can show the grid. Nothing is shown or changed.
bool console_ready(std::string* why);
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
