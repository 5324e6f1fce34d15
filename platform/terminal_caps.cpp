// The terminal's own strings, read once from the terminfo entry that setupterm loaded, and
// filled in with their parameters through the terminfo layer of ncursesw.
#include "platform/terminal_parts.h"

#include <curses.h>
#include <term.h>

namespace {

// Padding marks ($<5>) are for real serial lines; the terminals of today need none.
std::string string_cap(const char* name) {
  char* found = tigetstr(name);
  std::string s = found && found != reinterpret_cast<char*>(-1) ? found : "";
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end + 1 - at);
  }
  return s;
}

} // namespace

bool term_setup(const char* term, int fd) {
  if (cur_term) del_curterm(cur_term); // a description loaded before, its strings copied
  int err = 0;
  return setupterm(term, fd, &err) == OK && !string_cap("cup").empty();
}

TermCaps term_caps_load() {
  TermCaps c;
  c.cup = string_cap("cup");
  c.cuf = string_cap("cuf");
  c.cuf1 = string_cap("cuf1");
  c.cub = string_cap("cub");
  c.cub1 = string_cap("cub1");
  c.cud = string_cap("cud");
  c.cuu = string_cap("cuu");
  c.cuu1 = string_cap("cuu1");
  c.hpa = string_cap("hpa");
  c.vpa = string_cap("vpa");
  c.sgr0 = string_cap("sgr0");
  c.bold = string_cap("bold");
  c.rev = string_cap("rev");
  c.setaf = string_cap("setaf");
  c.setab = string_cap("setab");
  c.op = string_cap("op");
  c.civis = string_cap("civis");
  c.cnorm = string_cap("cnorm");
  c.clear = string_cap("clear");
  c.smam = string_cap("smam");
  c.rmam = string_cap("rmam");
  c.smcup = string_cap("smcup");
  c.rmcup = string_cap("rmcup");
  c.csr = string_cap("csr");
  c.rmir = string_cap("rmir");
  c.rmkx = string_cap("rmkx");
  c.bel = string_cap("bel");
  c.kmous = string_cap("kmous");
  c.smacs = string_cap("smacs");
  c.rmacs = string_cap("rmacs");
  c.enacs = string_cap("enacs");
  c.acsc = string_cap("acsc");
  int colors = tigetnum("colors");
  c.colors = colors > 0 ? colors : 0;
  c.size_rows = tigetnum("lines");
  c.size_cols = tigetnum("cols");
  c.auto_margins = tigetflag("am") > 0;
  c.eats_newline = tigetflag("xenl") > 0;
  return c;
}

std::string term_param(const std::string& cap, int p1, int p2) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), p1, p2);
  return s ? s : "";
}
