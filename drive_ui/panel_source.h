// Giving a panel a new source: the catalog ("S") or a drive, chosen by the user. The panel's
// state is the panels' own; what a drive holds is asked of the drive choice beside it.
#pragma once

// Asks for the source and resets the panel for it; 1 when one was chosen, 0 on cancel.
int setn_tabl(int nt);
// setn_tabl, then fill, show and mark created; 1 on success, 0 on cancel.
int create_tabl(int nt);
// Alt+F1 / Alt+F2: a new source for panel wnt; returns the active panel afterwards.
int alt_F(int wnt);
// Ctrl+PgDn / Ctrl+PgUp in panel nt, when it shows a drive: the next (step 1) or previous
// (step -1) image of the drive's list is put in and read as a drive choice reads it (the retry
// prompt, the label or the offer of one), and its root listed; at either end of the list a
// beep and nothing else. Returns nt.
int change_image(int nt, int step);
