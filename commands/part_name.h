// Part names are kept in upper case; code page 866 Cyrillic letters are upper-cased as well.
#pragma once

// Upper-cases the NUL-terminated text s in place: a-z, and the Cyrillic letters but ё.
void struprr(char* s);
