// What the mouse does on the panels: a press or the wheel acts on the panel under the pointer,
// and the pointer picture follows the place where a click would act. Cells, not pixels.
#pragma once

int mousepress(int nt, int mous, int mouy, int moux);
// The wheel turned by `notches` (negative up) with the pointer at a cell; returns the active
// panel afterwards.
int mousewheel(int nt, int notches, int mouy, int moux);
void mouseformcursor(int y, int x);
