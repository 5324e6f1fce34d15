// The pieces of the ncursesw console backend (console_terminal.cpp): PC attributes as curses
// colour pairs, the pointer-shape names a terminal understands, and the signal paths that give
// the terminal back. Only the platform includes this header.
#pragma once

#include <curses.h>
#include <string>
#include <termios.h>

// Colour pairs for all 256 PC attributes, set up after start_color.
void term_colors_init();
// How a PC attribute byte is drawn: curses attributes and colour pair.
void term_cell_style(unsigned char attr, attr_t* attrs, short* pair);

// The OSC 22 name for pointer picture n (0 arrow, 1 tick, 2 cross, 3 up, 4 down) on this
// terminal, or nullptr where the terminal is not known to change its pointer shape.
const char* term_pointer_name(int n);
// The sequence that gives the terminal its own pointer back, or "" where none is sent.
std::string term_pointer_reset();

// Handlers: SIGTERM, SIGHUP and SIGINT set a flag (term_signal_pending); SIGWINCH sets the
// resize flag; fatal signals restore the terminal with write() and tcsetattr() only and
// re-raise. Also registers the atexit and std::terminate paths (once).
void term_signals_install();
// What the fatal-signal path writes and restores; disarmed when the terminal is given back.
void term_signals_arm(int out_fd, const std::string& restore, int in_fd, const termios& saved);
void term_signals_disarm();
int term_signal_pending();  // 0, or the signal that asked the program to end
bool term_resize_pending(); // true once per SIGWINCH
