// The short 8.3 form Windows gives a long name: the name upper-cased, blanks and the dots but
// the last left out, characters DOS refuses made '_', cut to 8 and 3, and a tail ~1, ~2, ...
// when the name did not fit as it was or another entry of its directory has that form.
#pragma once

#include <string>

// Whether text (code page 866) is a DOS name as it stands, upper-cased: then *out (11 bytes, a
// directory entry's name) is its form.
bool dos_name_fits(const std::string& text, unsigned char* out);
// The basis of the short form of a name that does not fit (11 bytes).
void short_basis(const std::string& text, unsigned char* out);
// The basis with the tail ~n, the name cut so that the tail fits in its 8 characters.
void short_with_tail(const unsigned char* basis, int n, unsigned char* out);
