// The one seam inside the platform: what a console backend (the terminal, or the in-memory
// console of the tests) does. platform/console.cpp owns the grid, the cursor and the input
// queues; a backend only shows the grid and feeds the queues.
#pragma once

#include "platform/system.h"

#include <cstdint>
#include <string>

struct ConsoleBackend {
  virtual ~ConsoleBackend() = default;
  // Whether mode 3 can be had (a terminal that can show the grid); false with the reason.
  virtual bool ready(std::string*) { return true; }
  virtual void take_over() = 0; // mode 3
  virtual void give_back() = 0; // the earlier mode
  // Shows the grid (SCREEN_BYTES bytes) and the cursor; sends only what changed.
  virtual void present(const unsigned char* cells, bool cursor_visible, int cy, int cx) = 0;
  // Waits up to timeout_ms (0: only looks, negative: until something comes) for input and
  // pushes what arrived with console_push_key and console_push_mouse.
  virtual void wait_input(int timeout_ms) = 0;
  virtual void set_picture(int n) = 0;
  virtual void bell() = 0;
  // A pause of ms milliseconds, after the screen was presented; a signal or a resize during it
  // is handled as in the wait.
  virtual void pause(int ms) = 0;
  // Keys a backend holds back until the program comes to read a key with none queued, and then
  // gives with console_push_key (the in-memory console of the tests holds the keys behind a
  // point where it records the screen): whether it holds any, and the program's look.
  virtual bool keys_held() { return false; }
  virtual void keys_wanted() {}
  // A mouse state that came with a time of the clock (`at` hundredths of the hour) was read.
  virtual void mouse_time(long at) { (void)at; }
};

// Input arriving from a backend; false when it was dropped (while the grid is not shown).
// A mouse state is the driver's: the buttons down, the pointer in pixels (anywhere, off the
// grid too), `at` hundredths of the hour for a test's clock (or -1), and the wheel's notches
// that came with it.
bool console_push_key(uint16_t word);
// A key that a test scripts as the answer to what the program shows when it reads it: it was
// not typed ahead, and bios_key_drop_typed keeps it.
bool console_push_scripted_key(uint16_t word);
bool console_push_mouse(int status, int y_px, int x_px, long at, int wheel = 0);
// Whether the terminal shows the whole grid. While it does not (a terminal smaller than 80 x 25
// shows a notice instead), keys and mouse reports are dropped as they arrive, and a button
// pressed meanwhile is not reported down until it is let go.
void console_grid_shown(bool shown);
// Makes backend the active one and resets the console (an empty grid's queues, the cursor, the
// reported mode); the platform owns the backend from then on.
void console_use(ConsoleBackend* backend);
// What the console holds now, for the in-memory console of the tests to report.
struct CONSOLE_INSIDE {
  int keys_queued, mouse_queued;
  bool cursor_visible;
  int cursor_y, cursor_x;
  const std::string* deferred_stdout;
};
CONSOLE_INSIDE console_inside();
// Presents the screen, then pauses through the backend.
void console_pause(int ms);
void console_tone();
// The terminal backend, made on first use of mode 3 when no other backend was installed.
ConsoleBackend* terminal_backend();
// Restores the terminal (if taken over) and writes the deferred standard output; used at exit.
void console_shutdown();
// Runs the program's signal shutdown hook (if any).
void console_run_signal_hook();
