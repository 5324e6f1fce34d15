// The program: start-up, the polling main loop with its dispatch of key codes and mouse
// events, and shutdown. run_tavorn is main without the process around it, so that tests can
// drive the whole program on the in-memory console.
#pragma once

// 0 after the user quit; 1 when the catalog could not be opened (the reason is on stderr).
int run_tavorn();
// The dispatch of one key code to a panel operation or a command; returns the active panel.
// quit becomes 0 when the user confirms leaving.
int dispatch_key(int key, int nt, int* quit);
