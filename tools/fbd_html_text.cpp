// One table of the 256 code page 866 characters as escaped UTF-8, made once, so that a page's
// text costs a table look-up and a short copy a character.
#include "tools/fbd_html_text.h"
#include "base/cp866.h"

#include <array>
#include <cstring>

namespace {

// The bytes carry no ending NUL, so len alone says how many count; the longest form, &quot;, takes
// 6 of the 7.
struct CHAR_FORM {
  char bytes[7];
  unsigned char len;
};
using FORMS = std::array<CHAR_FORM, 256>;

FORMS make_forms(bool js) {
  FORMS t{};
  for (int c = 0; c < 256; c++) {
    std::string s = cp866_to_utf8(static_cast<unsigned char>(c));
    if (js) {
      if (c == '"' || c == '\\') s = std::string("\\") + static_cast<char>(c);
      if (c == '<') s = "\\x3c"; // never "</script" in a string
    } else if (c == '&') {
      // Each form is made from the character's own code and not from text already escaped, so the
      // & that begins &lt; is never escaped a second time.
      s = "&amp;";
    } else if (c == '<') {
      s = "&lt;";
    } else if (c == '>') {
      s = "&gt;";
    } else if (c == '"') {
      s = "&quot;";
    } else if (c == '\'') {
      s = "&#39;";
    }
    // The copy is unchecked: an escape added above must fit in bytes.
    std::memcpy(t[static_cast<size_t>(c)].bytes, s.data(), s.size());
    t[static_cast<size_t>(c)].len = static_cast<unsigned char>(s.size());
  }
  return t;
}

const FORMS& html_forms() {
  static const FORMS t = make_forms(false);
  return t;
}
const FORMS& js_forms() {
  static const FORMS t = make_forms(true);
  return t;
}

// Sized first, so that the string grows by what it takes and is written once.
void append_forms(std::string* out, const FORMS& t, const char* p, size_t n) {
  size_t len = 0;
  // Through unsigned char, as a plain char may be signed and codes from 128 up would then index
  // below the table.
  for (size_t i = 0; i < n; i++) len += t[static_cast<unsigned char>(p[i])].len;
  size_t at = out->size();
  out->resize(at + len);
  char* o = out->data() + at;
  for (size_t i = 0; i < n; i++) {
    const CHAR_FORM& f = t[static_cast<unsigned char>(p[i])];
    std::memcpy(o, f.bytes, f.len);
    o += f.len;
  }
}

} // namespace

void html_text(std::string* out, const char* p, size_t n) {
  append_forms(out, html_forms(), p, n);
}

void js_text(std::string* out, const char* p, size_t n) {
  append_forms(out, js_forms(), p, n);
}

// Only blanks at the end go: a field of blanks alone appends nothing, and blanks inside stay.
void html_field(std::string* out, const char* field, size_t width) {
  while (width > 0 && field[width - 1] == ' ') width--;
  html_text(out, field, width);
}

void html_number(std::string* out, long long n) {
  char buf[24];
  int len = 0;
  auto u = static_cast<unsigned long long>(n);
  // Negated as unsigned, so that the lowest long long, which has no positive counterpart, comes
  // out right.
  if (n < 0) u = 0ULL - u;
  // Digits come out last first and are pushed back in reverse: -42 is stored as 2, 4, - and the
  // loop runs once even for 0.
  do buf[len++] = static_cast<char>('0' + u % 10);
  while ((u /= 10) != 0);
  if (n < 0) buf[len++] = '-';
  while (len > 0) out->push_back(buf[--len]);
}

void html_date(std::string* out, FDAT d) {
  if (d.w == 0) return;
  int year = 1980 + d.x.yer;
  // A yer of 14 gives 1994, split into 1, 9, 9 and 4; month and day are written unchecked, as two
  // digits.
  char buf[10] = {static_cast<char>('0' + year / 1000),
                  static_cast<char>('0' + year / 100 % 10),
                  static_cast<char>('0' + year / 10 % 10),
                  static_cast<char>('0' + year % 10),
                  '-',
                  static_cast<char>('0' + d.x.mon / 10),
                  static_cast<char>('0' + d.x.mon % 10),
                  '-',
                  static_cast<char>('0' + d.x.day / 10),
                  static_cast<char>('0' + d.x.day % 10)};
  out->append(buf, sizeof buf);
}
