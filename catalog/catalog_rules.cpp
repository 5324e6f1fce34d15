// The rules of what the catalog can hold, and the mending of names from outside. One place for
// them, so that the program's Copy, the catalog tool's add and its load and check agree.
#include "catalog/catalog_rules.h"

#include <cstring>

namespace {

// What may not stand inside a name or an extension of the catalog.
bool unfit_in_name(unsigned char c) {
  return is_control(c) || c == '\\' || c == ' ' || c == '.';
}

// The field (width bytes) from n bytes of text, mended; 1 when anything was changed.
int put_field(char* field, int width, const char* text, size_t n) {
  std::memset(field, ' ', static_cast<size_t>(width));
  // Text longer than the field counts as changed even if each byte kept is fit, since its tail is
  // lost.
  int changed = n > static_cast<size_t>(width);
  for (size_t i = 0; i < n && i < static_cast<size_t>(width); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    changed |= unfit_in_name(c);
    field[i] = unfit_in_name(c) ? '_' : static_cast<char>(c);
  }
  return changed;
}

} // namespace

bool holds_control(const char* text, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (is_control(static_cast<unsigned char>(text[i]))) return true;
  return false;
}

const char* item_name_fault(const char* name, const char* ext) {
  if (holds_control(name, 8) || holds_control(ext, 3)) return "holds a control character";
  // The fields are padded on the right, so a blank in the first byte is taken as an empty name.
  if (name[0] == ' ') return "is empty";
  if (name[0] == '.') return "begins with a dot";
  if (std::memchr(name, '\\', 8) || std::memchr(ext, '\\', 3)) return "holds a backslash";
  // Trailing blanks are padding and are cut off first: "AB C" padded to 8 gives n = 4 and the
  // blank at 2 is found, while an all-blank extension gives n = 0 and passes.
  auto blank_inside = [](const char* f, int w) {
    int n = w;
    while (n > 0 && f[n - 1] == ' ') n--;
    return std::memchr(f, ' ', static_cast<size_t>(n)) != nullptr;
  };
  if (blank_inside(name, 8) || blank_inside(ext, 3)) return "has a blank inside";
  return nullptr;
}

int catalog_item_name(const char* text, size_t len, char* name, char* ext, char* note) {
  const void* dot = nullptr;
  // Searching from the end, "A.B.TXT" splits at its second dot; the dot left in "A.B" then becomes
  // '_', giving "A_B" and "TXT".
  for (size_t i = len; i > 0 && !dot; i--)
    if (text[i - 1] == '.') dot = text + i - 1;
  size_t name_len = dot ? static_cast<size_t>(static_cast<const char*>(dot) - text) : len;
  int changed = put_field(name, 8, text, name_len);
  if (dot)
    changed |= put_field(ext, 3, text + name_len + 1, len - name_len - 1);
  else
    std::memset(ext, ' ', 3);
  // put_field turns blanks in the text into '_', so a blank here can only be padding: the text was
  // empty or began with its only dot, as ".TXT" does.
  if (name[0] == ' ') name[0] = '_', changed = 1;
  if (!changed) return 0;
  std::string was = "named \"" + escaped_text(text, len) + "\"";
  // The note is a blank-padded field without a terminating zero, and a longer text is cut at 60
  // bytes. It is left untouched when nothing changed.
  std::memset(note, ' ', 60);
  std::memcpy(note, was.data(), was.size() < 60 ? was.size() : 60);
  return 1;
}

int mend_label(char* label) {
  int changed = 0;
  for (int i = 0; i < 11; i++)
    if (is_control(static_cast<unsigned char>(label[i]))) label[i] = '_', changed = 1;
  return changed;
}

std::string escaped_text(const char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; i++) {
    auto c = static_cast<unsigned char>(p[i]);
    if (!is_control(c)) {
      s += static_cast<char>(c);
      continue;
    }
    const char* hex = "0123456789abcdef";
    s += "\\x";
    s += hex[c >> 4];
    s += hex[c & 15];
  }
  return s;
}

bool date_possible(int year, int month, int day) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes the table below.
  if (month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap);
}

bool time_possible(int hour, int minute, int second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

bool stamp_possible(uint16_t date, uint16_t time) {
  // The bit fields can hold more than a clock has (hour 31, minute 63, second 62), hence the
  // check. For example, 0x6F5D unpacks to 13:58:58.
  int hour = time >> 11, minute = time >> 5 & 63, second = (time & 31) * 2;
  if (!time_possible(hour, minute, second)) return false;
  // The time has to be possible even when the date is 0. A date of 0x2821 unpacks to year 1980 +
  // 20, month 1, day 1.
  return date == 0 || date_possible(1980 + (date >> 9), date >> 5 & 15, date & 31);
}
