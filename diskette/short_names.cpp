// Short names as Windows makes them for long ones, so that a member of an archive or a file
// with a long name shows under the name DOS would have shown.
#include "diskette/short_names.h"
#include "diskette/fat_directory.h"

#include <cstdio>
#include <cstring>

namespace {

// A character DOS takes in a name: letters, digits, the code page's upper half and these.
bool dos_char(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

void put_field(const std::string& text, unsigned char* field, size_t width) {
  for (size_t i = 0; i < text.size() && i < width; i++)
    field[i] = dos_upper(static_cast<unsigned char>(text[i]));
}

} // namespace

bool dos_name_fits(const std::string& text, unsigned char* out) {
  size_t dot = text.find('.');
  std::string name = text.substr(0, dot),
              ext = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : name + ext)
    if (!dos_char(static_cast<unsigned char>(c))) return false;
  std::memset(out, ' ', 11);
  put_field(name, out, 8);
  put_field(ext, out + 8, 3);
  return true;
}

void short_basis(const std::string& text, unsigned char* out) {
  std::string clean;
  for (char c : text)
    if (c != ' ') clean.push_back(dos_char(static_cast<unsigned char>(c)) || c == '.' ? c : '_');
  size_t lead = clean.find_first_not_of('.');
  clean = lead == std::string::npos ? "" : clean.substr(lead);
  size_t dot = clean.rfind('.');
  std::string name, ext = dot == std::string::npos ? "" : clean.substr(dot + 1);
  for (char c : clean.substr(0, dot))
    if (c != '.') name.push_back(c);
  if (name.empty()) name = "_";
  std::memset(out, ' ', 11);
  put_field(name, out, 8);
  put_field(ext, out + 8, 3);
}

void short_with_tail(const unsigned char* basis, int n, unsigned char* out) {
  char tail[16];
  int len = std::snprintf(tail, sizeof tail, "~%d", n);
  std::memcpy(out, basis, 11);
  int name = 8;
  while (name > 0 && out[name - 1] == ' ') name--;
  int at = name + len > 8 ? 8 - len : name;
  std::memset(out + at, ' ', static_cast<size_t>(8 - at));
  std::memcpy(out + at, tail, static_cast<size_t>(len));
}
