// tavorn-fbd find: the records that the Find window would find, as CSV rows of the dump's
// columns, for scripts.
#pragma once

// Prints the hits of MASK (and TEXT, when given) in BASE.FBD. Exit status: 0 something found,
// 1 nothing found, 2 a MASK or TEXT that cannot be searched for or a catalog that cannot be read.
int fbd_find(const char* base, const char* mask, const char* text);
