// Moving the cursor bar, selecting by Ins and by mask, entering and leaving parts, and moving
// the focus between the panels. nt is the active panel, wnt the panel acted on; the switching
// operations return the active panel afterwards.
#pragma once

extern char fltr[13]; // the selection mask, 12 characters, shared by both panels

void down(int nt);
void up(int nt);
void right(int nt);
void left(int nt);
void pgdn(int nt);
void pgup(int nt);
void home(int nt);
void end(int nt);
void ins(int nt);
// Flips item `item` of panel nt between plain and selected and keeps sel in step; parts are
// never selected and stay as they are.
void toggle_item(int nt, int item);
void plus_minus(int nt, int set);
int compare(int nt, int pos, const char* name, const char* ext);
void enter(int nt);
// Makes panel nt the catalog's table of the part `where` (a record's path), as if the user had
// chosen the catalog and entered each part down to it, and puts the bar on the item with this
// name, extension and kind, scrolled into view (on the first item when it is not listed).
void go_to_item(int nt, const char* where, const char* name, const char* ext, unsigned char attr);
int tabul(int nt);
int ctrl_F(int wnt);
// A panel just shown takes the focus, unless the other panel is shown and holds it; returns the
// active panel.
int focus_after_show(int wnt);
int ctrl_O(int nt);
// Empties a panel's return stack (its path went back to the root).
void clear_return_stack(int nt);
