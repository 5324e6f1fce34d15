// What the mouse does on the panels: a press acts on the panel under the pointer, and the
// pointer picture follows the place where a click would act. Cells, not pixels.
#pragma once

int mousepress(int nt, int mous, int mouy, int moux);
void mouseformcursor(int y, int x);
