// Catalog text on a web page: code page 866 turned into UTF-8 and escaped for HTML, so that a
// name or note shows as it is and never as markup; and the same text inside a JavaScript string.
#pragma once

#include "catalog/record.h"

#include <cstddef>
#include <string>

// Appends the n bytes of cp866 text at p, escaped for an element's text or a quoted attribute.
void html_text(std::string* out, const char* p, size_t n);
inline void html_text(std::string* out, const std::string& s) {
  html_text(out, s.data(), s.size());
}
// Appends them inside a double-quoted JavaScript string: no quote, backslash or line break.
void js_text(std::string* out, const char* p, size_t n);
// A blank-padded field up to its last non-blank character, escaped for HTML.
void html_field(std::string* out, const char* field, size_t width);
void html_number(std::string* out, long long n);
// The DOS date as 1994-04-30; nothing for a zero date.
void html_date(std::string* out, FDAT d);
