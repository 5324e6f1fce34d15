// Start-up and shutdown of the program around its main loop.
#pragma once

// 1 when the program is ready (mode gets the earlier video mode), 0 when there is no terminal
// that can show the grid or the catalog could not be opened; the reason is then on standard
// error, the screen was not touched, and a failed terminal check created nothing.
int start_tavorn(int* mode);
void stop_tavorn(int mode);
