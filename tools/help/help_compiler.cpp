// The help compiler of the build: the help text, plain UTF-8, becomes the help file tavorn.hlp:
// code page 866, a page marker before each page, CR LF lines, FF after each page, every byte
// scrambled. A text that breaks the viewer's limits stops the build with the line at fault.
//
// The text: "#" lines are notes for its editors and are left out; "==" starts a page (the rest
// of that line is a note too); a line that starts with "-" goes into the file but is not shown.
// Empty lines at the end of a page are left out.
#include "base/cp866.h"
#include "commands/help_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PAGE {
  int line_no; // of its "==" line
  std::vector<std::string> lines;
  int shown = 0;
};

struct FAULT {
  int line_no;
  std::string what;
};

// One source line in code page 866, or a fault: a character without a code, or a control
// character, which would be taken for a marker or a line end.
bool to_cp866(const std::string& utf8, std::string* out, std::string* why) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size();
  out->clear();
  while (n) {
    char32_t u;
    long len = utf8_decode(p, n, &u);
    if (len <= 0) return *why = "not UTF-8", false;
    int c = u < 0x20 || u == 0x7F ? -1 : unicode_to_cp866(u);
    if (c < 0x20) {
      char hex[48];
      std::snprintf(hex, sizeof hex, "U+%04X has no place in a help line",
                    static_cast<unsigned>(u));
      return *why = hex, false;
    }
    out->push_back(static_cast<char>(c));
    p += len, n -= static_cast<size_t>(len);
  }
  return true;
}

std::vector<PAGE> read_pages(std::istream& in, std::vector<FAULT>& faults) {
  std::vector<PAGE> pages;
  std::string line, text, why;
  for (int no = 1; std::getline(in, line); no++) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) continue;
    if (line.rfind("==", 0) == 0) {
      pages.push_back({no, {}});
      continue;
    }
    if (!to_cp866(line, &text, &why)) {
      faults.push_back({no, why});
      continue;
    }
    if (pages.empty()) {
      if (!text.empty()) faults.push_back({no, "text before the first page (\"==\")"});
      continue;
    }
    PAGE& page = pages.back();
    if (text.size() > static_cast<size_t>(HELP_WIDTH))
      faults.push_back({no, "line of " + std::to_string(text.size()) + " characters, more than " +
                                std::to_string(HELP_WIDTH)});
    page.lines.push_back(text);
    if (text.rfind("-", 0) != 0 && ++page.shown == HELP_ROWS + 1)
      faults.push_back({no, "page has more than " + std::to_string(HELP_ROWS) + " shown lines"});
  }
  for (PAGE& page : pages) {
    while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
    if (page.lines.empty()) faults.push_back({page.line_no, "page without lines"});
  }
  if (pages.size() > static_cast<size_t>(HELP_PAGES))
    faults.push_back(
        {pages[HELP_PAGES].line_no, "more than " + std::to_string(HELP_PAGES) + " pages"});
  if (pages.empty()) faults.push_back({1, "no page (\"==\")"});
  return pages;
}

std::string help_bytes(const std::vector<PAGE>& pages) {
  std::string out = "tavorn help file\r\n"; // never shown: no marker comes before it
  for (size_t n = 0; n < pages.size(); n++) {
    out.push_back(static_cast<char>(n + 1));
    for (const std::string& line : pages[n].lines) out += line + "\r\n";
    out.push_back(HELP_FF);
  }
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + HELP_SCRAMBLE);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: help-compiler HELP.txt tavorn.hlp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "help-compiler: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<FAULT> faults;
  std::vector<PAGE> pages = read_pages(in, faults);
  for (const FAULT& f : faults)
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], f.line_no, f.what.c_str());
  if (!faults.empty()) return 1;
  std::string tmp = std::string(argv[2]) + ".tmp";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << help_bytes(pages);
  out.close();
  if (!out || std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "help-compiler: cannot write %s\n", argv[2]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
