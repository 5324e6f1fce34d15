// Giving a panel a new source: the catalog ("S") or a drive, chosen by the user. The panel's
// state is the panels' own; what a drive holds is asked of the drive choice beside it.
#pragma once

// Asks for the source and resets the panel for it; 1 when one was chosen, 0 on cancel.
int setn_tabl(int nt);
// setn_tabl, then fill, show and mark created; 1 on success, 0 on cancel.
int create_tabl(int nt);
// Alt+F1 / Alt+F2: a new source for panel wnt; returns the active panel afterwards.
int alt_F(int wnt);
