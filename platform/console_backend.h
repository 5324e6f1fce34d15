// The one seam inside the platform: what a console backend (the terminal, or the in-memory
// console of the tests) does. platform/console.cpp owns the grid, the cursor and the input
// queues; a backend only shows the grid and feeds the queues.
#pragma once

#include <cstdint>

struct ConsoleBackend {
  virtual ~ConsoleBackend() = default;
  virtual void take_over() = 0; // mode 3
  virtual void give_back() = 0; // the earlier mode
  // Shows the grid (SCREEN_BYTES bytes) and the cursor; sends only what changed.
  virtual void present(const unsigned char* cells, bool cursor_visible, int cy, int cx) = 0;
  // Waits up to timeout_ms (0: only looks, negative: until something comes) for input and
  // pushes what arrived with console_push_key and console_push_mouse.
  virtual void wait_input(int timeout_ms) = 0;
  virtual void set_picture(int n) = 0;
  virtual void bell() = 0;
};

// Input arriving from a backend.
void console_push_key(uint16_t word);
void console_push_mouse(int status, int y_px, int x_px, long at);
// Makes backend the active one; the platform owns it from then on.
void console_use(ConsoleBackend* backend);
// The terminal backend, made on first use of mode 3 when no other backend was installed.
ConsoleBackend* terminal_backend();
// Restores the terminal (if taken over) and writes the deferred standard output; used at exit.
void console_shutdown();
// Runs the program's signal shutdown hook (if any).
void console_run_signal_hook();
