// Start-up and shutdown of the program around its main loop.
#pragma once

// 1 when the program is ready (mode gets the earlier video mode), 0 when the catalog could not
// be opened; the reason is then on standard error and the screen was not touched.
int start_tavorn(int* mode);
void stop_tavorn(int mode);
