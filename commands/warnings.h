// The program's warnings, each a red window with an " Ok " button, and the upper-casing of
// code page 866 text used for part names.
#pragma once

void message(int num);
// Tells the user that the catalog ends in a record cut short, which is not listed and which the
// next record stored at the end goes over.
void warn_torn_catalog(long bytes);
void struprr(char* s);
