// The program's warnings, each a red window with an " Ok " button, and the upper-casing of
// code page 866 text used for part names.
#pragma once

void message(int num);
void struprr(char* s);
