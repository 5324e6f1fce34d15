// The locale's character set for the terminal: the bytes each code page 866 glyph goes out as,
// through iconv, the terminal's line-drawing set (acsc) or an ASCII look-alike, and the bytes an
// 8-bit terminal sends as Unicode.
#include "base/cp866.h"
#include "platform/terminal_parts.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>

namespace {

// The arms of a box-drawing character: one bit each for up, down, left and right.
constexpr int UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8;

struct BoxGlyph {
  char32_t u;
  int arms;
};

// Code page 866's lines, single and double; the line-drawing set has single lines only, so a
// double line is drawn as the single line of the same shape.
constexpr BoxGlyph boxes[] = {
    {0x2502, UP | DOWN},
    {0x2551, UP | DOWN},
    {0x2500, LEFT | RIGHT},
    {0x2550, LEFT | RIGHT},
    {0x250C, DOWN | RIGHT},
    {0x2552, DOWN | RIGHT},
    {0x2553, DOWN | RIGHT},
    {0x2554, DOWN | RIGHT},
    {0x2510, DOWN | LEFT},
    {0x2555, DOWN | LEFT},
    {0x2556, DOWN | LEFT},
    {0x2557, DOWN | LEFT},
    {0x2514, UP | RIGHT},
    {0x2558, UP | RIGHT},
    {0x2559, UP | RIGHT},
    {0x255A, UP | RIGHT},
    {0x2518, UP | LEFT},
    {0x255B, UP | LEFT},
    {0x255C, UP | LEFT},
    {0x255D, UP | LEFT},
    {0x251C, UP | DOWN | RIGHT},
    {0x255E, UP | DOWN | RIGHT},
    {0x255F, UP | DOWN | RIGHT},
    {0x2560, UP | DOWN | RIGHT},
    {0x2524, UP | DOWN | LEFT},
    {0x2561, UP | DOWN | LEFT},
    {0x2562, UP | DOWN | LEFT},
    {0x2563, UP | DOWN | LEFT},
    {0x252C, DOWN | LEFT | RIGHT},
    {0x2564, DOWN | LEFT | RIGHT},
    {0x2565, DOWN | LEFT | RIGHT},
    {0x2566, DOWN | LEFT | RIGHT},
    {0x2534, UP | LEFT | RIGHT},
    {0x2567, UP | LEFT | RIGHT},
    {0x2568, UP | LEFT | RIGHT},
    {0x2569, UP | LEFT | RIGHT},
    {0x253C, UP | DOWN | LEFT | RIGHT},
    {0x256A, UP | DOWN | LEFT | RIGHT},
    {0x256B, UP | DOWN | LEFT | RIGHT},
    {0x256C, UP | DOWN | LEFT | RIGHT},
};

// The VT100 line-drawing letter of each shape, indexed by its arms.
char box_letter(int arms) {
  switch (arms) {
  case UP | DOWN: return 'x';
  case LEFT | RIGHT: return 'q';
  case DOWN | RIGHT: return 'l';
  case DOWN | LEFT: return 'k';
  case UP | RIGHT: return 'm';
  case UP | LEFT: return 'j';
  case UP | DOWN | RIGHT: return 't';
  case UP | DOWN | LEFT: return 'u';
  case DOWN | LEFT | RIGHT: return 'w';
  case UP | LEFT | RIGHT: return 'v';
  default: return 'n';
  }
}

char box_ascii(int arms) {
  return arms == (UP | DOWN) ? '|' : arms == (LEFT | RIGHT) ? '-' : '+';
}

// The other glyphs with a line-drawing letter (two where the first is often missing) and an
// ASCII look-alike.
struct Graphic {
  char32_t u;
  const char* letters;
  char ascii;
};

constexpr Graphic graphics[] = {
    {0x2592, "a", ':'}, {0x2591, "ha", ':'}, {0x2593, "a", '#'}, {0x2588, "0", '#'},
    {0x2580, "", '#'},  {0x2584, "", '#'},   {0x258C, "", '#'},  {0x2590, "", '#'},
    {0x25A0, "", '#'},  {0x25BA, "+", '>'},  {0x25C4, ",", '<'}, {0x2192, "+", '>'},
    {0x2190, ",", '<'}, {0x2191, "-", '^'},  {0x2193, ".", 'v'}, {0x25B2, "-", '^'},
    {0x25BC, ".", 'v'}, {0x00B0, "f", '\''}, {0x00B7, "~", '.'}, {0x2219, "~", '.'},
    {0x2022, "~", 'o'}, {0x00A0, "", ' '},
};

// acsc as pairs: the VT100 letter, then the byte this terminal draws it with.
char acs_byte(const std::string& acsc, char letter) {
  for (size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) return acsc[i + 1];
  return 0;
}

std::string squeezed_upper(const std::string& name) {
  std::string s;
  for (char c : name)
    if (c != '-' && c != '_') s += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

bool is_utf8(const std::string& codeset) {
  return squeezed_upper(codeset) == "UTF8";
}

// Each byte 80h-FFh of the set as Unicode through iconv; false when the set is not one byte a
// character (or iconv does not know it).
bool single_byte_table(const std::string& codeset, char32_t high[128]) {
  for (int b = 0; b < 128; b++) high[b] = 0;
  iconv_t cd = iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool single = true;
  for (int b = 0x80; b < 0x100 && single; b++) {
    char in = static_cast<char>(b), out[8];
    char *ip = &in, *op = out;
    size_t il = 1, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
      single = errno != EINVAL; // the start of a longer character
      continue;
    }
    char32_t u = 0;
    auto* p = reinterpret_cast<const unsigned char*>(out);
    // C1 controls (ISO-8859-5's 80h-9Fh) are no characters to show or type.
    if (utf8_decode(p, static_cast<size_t>(op - out), &u) > 0 && (u < 0x80 || u > 0x9F))
      high[b - 0x80] = u;
  }
  iconv_close(cd);
  return single;
}

// The locale name the environment gives LC_CTYPE, in the order the C library reads them.
std::string ctype_name() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "C";
}

} // namespace

// The program's own locale stays "C" (its case rules and digits are its own), so the user's
// is taken for the moment of the question and put back.
std::string locale_codeset() {
  const char* was = std::setlocale(LC_CTYPE, nullptr);
  std::string own = was ? was : "C";
  if (std::setlocale(LC_CTYPE, "")) {
    std::string set = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, own.c_str());
    return set;
  }
  std::string name = ctype_name();
  size_t dot = name.find('.');
  if (dot == std::string::npos) return "ANSI_X3.4-1968";
  std::string set = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  iconv_t cd = iconv_open("UTF-8", set.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return "ANSI_X3.4-1968";
  iconv_close(cd);
  return set;
}

bool term_input_set(const std::string& codeset, char32_t high[128]) {
  if (is_utf8(codeset) || !single_byte_table(codeset, high)) return false;
  for (int b = 0; b < 128; b++)
    if (high[b]) return true;
  return false; // ASCII: a terminal that sends UTF-8 all the same is still understood
}

TermCharset term_charset(const std::string& codeset, const TermCaps& caps) {
  TermCharset cs;
  cs.utf8 = is_utf8(codeset);
  char32_t high[128];
  bool single = !cs.utf8 && single_byte_table(codeset, high);
  bool can_draw = !caps.smacs.empty() && !caps.rmacs.empty();
  for (int c = 0; c < 256; c++) {
    char32_t u = cp866_to_unicode(static_cast<unsigned char>(c));
    std::string& g = cs.glyph[c];
    if (cs.utf8 || u < 0x7F) {
      g = cs.utf8 ? cp866_to_utf8(static_cast<unsigned char>(c)) : std::string(1, char(u));
      continue;
    }
    for (int b = 0; single && b < 128 && g.empty(); b++)
      if (high[b] == u) g = std::string(1, static_cast<char>(0x80 + b));
    if (!g.empty()) continue;
    std::string letters;
    char ascii = '?';
    for (const BoxGlyph& box : boxes)
      if (box.u == u) letters = box_letter(box.arms), ascii = box_ascii(box.arms);
    for (const Graphic& gr : graphics)
      if (gr.u == u) letters = gr.letters, ascii = gr.ascii;
    for (char letter : letters) {
      char drawn = can_draw ? acs_byte(caps.acsc, letter) : 0;
      if (drawn && g.empty()) g = std::string(1, drawn), cs.line_drawing[c] = true;
      cs.uses_line_drawing = cs.uses_line_drawing || cs.line_drawing[c];
    }
    if (g.empty()) g = std::string(1, ascii);
  }
  return cs;
}
