// The program: start-up, the polling main loop with its dispatch of key codes and mouse
// events, and shutdown. run_tavorn is main without the process around it, so that tests can
// drive the whole program on the in-memory console.
#pragma once

// 0 after the user quit; 1 when the catalog could not be opened (the reason is on stderr).
int run_tavorn();
// The dispatch of one key code through the command table; returns the active panel. A key
// without a command does nothing.
int dispatch_key(int key, int nt);
// One pass of the main loop: the mouse (a press, the wheel), then a waiting key, then the
// dispatch; returns the active panel.
int main_pass(int nt);
