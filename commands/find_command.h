// Find (Alt+F7, or Ctrl+F): searches the whole catalog by name mask and by a text in box, disk
// and note, lists what it found, and takes the active panel to the item chosen.
#pragma once

// Runs Find for the active panel nt; returns the active panel afterwards.
int alt_F7(int nt);
