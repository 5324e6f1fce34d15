// The PC's text screen, keyboard and mouse, as the rest of the program sees them.
// Cells are (character, attribute) byte pairs in code page 866, row by row, 80 x 25; the grid is
// written directly through vid_mem and sent to the terminal only where it changed, when the
// program is about to wait for input and at every pause. Coordinates are 0-based (row, column).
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

// Sends the changed cells and the cursor to the terminal, after the hook of console_on_present.
void console_present();
// Called each time the screen is presented, which ends what the program does for one key:
// the program lets the drives go there, so that a diskette changed while the user looks is
// read afresh. nullptr: nothing.
void console_on_present(void (*hook)());

// Keyboard BIOS stand-ins: PC keyboard words, character code in the low byte, scan code high.
// The screen is presented when a loop is about to wait for input that is not there yet: while
// keys or mouse changes the loop will read are already waiting, nothing is sent, so that a burst
// of keys costs one frame. bios_key_waiting waits when no key is waiting and the loop's mouse
// read (if it reads the mouse) gave no change to act on: until input of either kind comes (a
// mouse change ends the wait, for the loop to read), or about 10 ms while a button is held or
// mouse changes wait that the loop may read after the test.
uint16_t bios_key_read();
bool bios_key_waiting();
// Forgets the keys typed so far that no loop has read: a command that runs over many items
// calls it before it asks its next question, so that a key typed ahead answers nothing unseen.
void bios_key_drop_typed();

// Mouse driver stand-ins: button status (1 left, 2 right, 4 middle) and pointer position in
// pixels, 8 to a cell. Each change of state is seen by exactly one read; while a button is held
// a read with no change waits about 10 ms, so that a loop that follows a held button costs no
// measurable CPU. The pointer may be reported off the grid (a terminal larger than 80 x 25): a
// button pressed there is not reported down until it is let go.
int mouse_read(int* y_px, int* x_px);
// The wheel's notches that came with the state the last mouse_read gave, as a wheel driver
// counts them: negative turned up (away from the user), positive down.
int mouse_wheel();
// Forgets the mouse changes waiting to be read: a prompt that reads only the keyboard calls it,
// so that clicks made while it waited do nothing afterwards and the next read gives the buttons
// as they are now.
void mouse_drop_changes();
// Pointer pictures 0 arrow, 1 tick, 2 cross, 3 up arrow, 4 down arrow; shown where the
// terminal can change its pointer shape.
void mouse_picture(int n);

// Text the program writes to standard output. A fatal one gives the terminal back first, writes
// the text and ends the program with status 1; a deferred one is written once the terminal has
// been given back at exit.
[[noreturn]] void console_fatal_stdout(const char* text);
void console_defer_stdout(const char* text);

// Called once the terminal is taken over, before it is given back on a signal that ends the
// program (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM and every other whose default is to end
// the process): the program closes its files there. The terminal is then restored and the
// program ends with status 128 + signal.
void console_on_signal(void (*shutdown)());
