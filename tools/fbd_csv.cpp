// Catalog records to CSV rows and back. Text fields are written without their trailing blanks
// and padded again on the way in; dates, times and kinds are written readably but so that any
// value a record can hold comes back unchanged (month 0, kind 07h and so on).
#include "tools/fbd_csv.h"
#include "catalog/catalog_file.h"
#include "platform/cp866.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// The order of these columns is also fixed by record_to_csv and by the indexes in csv_to_record,
// so the three must change together.
const char* const CSV_HEADER = "path,name,ext,kind,date,time,size,box,disk,ndsk,note";

namespace {

std::string text_out(const char* f, int width) {
  std::string s = cp866_text_to_utf8(std::string(f, static_cast<size_t>(width)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A field that starts with a blank is quoted as well as one with a comma, quote or line break.
// Quotes inside are doubled: A"B becomes "A""B".
std::string quoted(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos && (s.empty() || s[0] != ' ')) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Any other attribute becomes exactly two hex digits, 7 as "07", the form kind_in accepts.
std::string kind_out(unsigned char attr) {
  if (attr == ATTR_PART) return "part";
  if (attr == ATTR_FILE) return "file";
  if (attr == ATTR_HIDDEN) return "hidden";
  char b[4];
  std::snprintf(b, sizeof b, "%02X", attr);
  return b;
}

// One UTF-8 character from s at i; -1 when the bytes are not UTF-8.
long next_utf8(const std::string& s, size_t* i) {
  char32_t u = 0;
  long len = utf8_decode(reinterpret_cast<const unsigned char*>(s.data()) + *i, s.size() - *i, &u);
  // The index moves only on success, so a bad sequence ends the caller's loop through its error
  // return.
  if (len <= 0) return -1;
  *i += static_cast<size_t>(len);
  return static_cast<long>(u);
}

// The field is blanked first, so shorter text is padded already. On failure it may be partly
// filled.
bool text_in(const std::string& s, char* f, int width, const char* what, std::string* err) {
  std::memset(f, ' ', static_cast<size_t>(width));
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    long u = next_utf8(s, &i);
    int c = u < 0 ? -1 : u == ' ' ? ' ' : unicode_to_cp866(static_cast<char32_t>(u));
    if (u < 0) return *err = std::string(what) + ": not UTF-8", false;
    if (c < 0) {
      char b[64];
      std::snprintf(b, sizeof b, ": U+%04lX has no code page 866 code", u);
      return *err = what + std::string(b), false;
    }
    // The width counts characters, one byte each in code page 866, not UTF-8 bytes. The test comes
    // before storing, so text of exactly the width still fits.
    if (n == width)
      return *err = std::string(what) + " longer than " + std::to_string(width) + " characters",
             false;
    f[n++] = static_cast<char>(c);
  }
  return true;
}

bool number_in(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so a leftover such as the "x" in "12x"
  // fails on *end, and a value too large for long fails on errno.
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Three numbers joined by sep, each within its range, as in 1994-05-03 or 14:37:52.
bool triple_in(const std::string& s, char sep, const long lo[3], const long hi[3], long v[3]) {
  // In 1994-05-03 the separators are at 4 and 7, giving 1994, 05 and 03. A third separator would
  // stay in the last piece, where number_in refuses it.
  size_t a = s.find(sep), b = a == std::string::npos ? a : s.find(sep, a + 1);
  if (b == std::string::npos) return false;
  return number_in(s.substr(0, a), lo[0], hi[0], &v[0]) &&
         number_in(s.substr(a + 1, b - a - 1), lo[1], hi[1], &v[1]) &&
         number_in(s.substr(b + 1), lo[2], hi[2], &v[2]);
}

bool kind_in(const std::string& s, unsigned char* attr) {
  if (s == "part") return *attr = ATTR_PART, true;
  if (s == "file") return *attr = ATTR_FILE, true;
  if (s == "hidden") return *attr = ATTR_HIDDEN, true;
  // Both characters are checked first because strtol alone would also take a sign or a leading
  // blank, as in "+7".
  if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
      !std::isxdigit(static_cast<unsigned char>(s[1])))
    return false;
  *attr = static_cast<unsigned char>(std::strtol(s.c_str(), nullptr, 16));
  return true;
}

// The limits are those of the packed bit fields, not of the calendar: 7 bits of year from 1980, 4
// of month, 5 of day; 5 of hour, 6 of minute, 5 of half seconds. So 1994-05-03 packs to 14<<9 |
// 5<<5 | 3 = 7331, and 14:37:52 to 14<<11 | 37<<5 | 26 = 29882.
bool stamp_in(const std::string& date, const std::string& time, FILE_ZAP* rec, std::string* err) {
  const long dlo[3] = {1980, 0, 0}, dhi[3] = {2107, 15, 31};
  const long tlo[3] = {0, 0, 0}, thi[3] = {31, 63, 62};
  long d[3], t[3];
  if (!triple_in(date, '-', dlo, dhi, d)) return *err = "date not YYYY-MM-DD: " + date, false;
  // Seconds are stored halved, so an odd value would not come back as written and is refused.
  if (!triple_in(time, ':', tlo, thi, t) || t[2] % 2)
    return *err = "time not HH:MM:SS with even seconds: " + time, false;
  rec->date.w = static_cast<uint16_t>((d[0] - 1980) << 9 | d[1] << 5 | d[2]);
  rec->time.w = static_cast<uint16_t>(t[0] << 11 | t[1] << 5 | t[2] / 2);
  return true;
}

} // namespace

std::vector<std::string> csv_header_fields() {
  std::vector<std::string> out;
  std::string h = CSV_HEADER;
  for (size_t a = 0;;) {
    size_t b = h.find(',', a);
    // For the last name b is npos, and substr cuts the huge length down to the end of the string.
    out.push_back(h.substr(a, b - a));
    if (b == std::string::npos) return out;
    a = b + 1;
  }
}

std::string record_to_csv(const FILE_ZAP& r) {
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.date.x.yer + 1980, r.date.x.mon,
                r.date.x.day);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", r.time.x.hou, r.time.x.min, r.time.x.sec * 2);
  std::string row = quoted(text_out(r.path, 79));
  for (const std::string& f :
       {quoted(text_out(r.name, 8)), quoted(text_out(r.ext, 3)), kind_out(r.attr),
        std::string(date), std::string(time), std::to_string(r.size), quoted(text_out(r.box, 6)),
        quoted(text_out(r.disk, 5)), std::to_string(r.ndsk), quoted(text_out(r.info, 60))})
    row += "," + f;
  return row + "\n";
}

// The first check that fails sets the message, and the record may then be half filled: use it only
// after true.
bool csv_to_record(const std::vector<std::string>& f, FILE_ZAP* rec, std::string* err) {
  if (f.size() != 11) return *err = "expected 11 fields, found " + std::to_string(f.size()), false;
  clear_buff(rec, 175);
  rec->drive = 'S';
  long size = 0, ndsk = 0;
  if (!text_in(f[0], rec->path, 79, "path", err) || !text_in(f[1], rec->name, 8, "name", err) ||
      !text_in(f[2], rec->ext, 3, "extension", err) || !stamp_in(f[4], f[5], rec, err) ||
      !text_in(f[7], rec->box, 6, "box", err) || !text_in(f[8], rec->disk, 5, "disk", err) ||
      !text_in(f[10], rec->info, 60, "note", err))
    return false;
  if (!kind_in(f[3], &rec->attr))
    return *err = "kind not part, file, hidden or hex: " + f[3], false;
  // The size field is signed 32-bit, so negative values are taken as well and survive the round
  // trip.
  if (!number_in(f[6], INT32_MIN, INT32_MAX, &size))
    return *err = "size not a number: " + f[6], false;
  if (!number_in(f[9], 0, 65535, &ndsk)) return *err = "ndsk not 0 to 65535: " + f[9], false;
  rec->size = static_cast<int32_t>(size);
  rec->ndsk = static_cast<uint16_t>(ndsk);
  return true;
}

// Returns 1 for a row, 0 at the end of the input and -1 with the reason in err.
int csv_read_row(CSV_READER* r, std::vector<std::string>* fields, std::string* err) {
  fields->clear();
  // A quoted field may run over several lines, so the row's starting line is kept apart from the
  // running count.
  r->row_line = r->line;
  int c = std::getc(r->in);
  if (c == EOF) return 0;
  std::string cur;
  bool in_quotes = false, was_quoted = false;
  for (;; c = std::getc(r->in)) {
    if (in_quotes) {
      if (c == EOF) return *err = "quoted field not closed", -1;
      if (c == '\n') r->line++;
      if (c != '"') {
        cur += static_cast<char>(c);
        continue;
      }
      // One character of lookahead tells a doubled quote from a closing one: "a""b" reads as a"b.
      // Anything else is put back for the unquoted branch; putting back EOF does nothing, and the
      // next read meets the end again.
      int d = std::getc(r->in);
      if (d == '"') {
        cur += '"';
        continue;
      }
      std::ungetc(d, r->in);
      in_quotes = false;
      continue;
    }
    // A quote opens a quoted field only as its first character; in 5"x it is plain text.
    // was_quoted keeps a field that was quoted but empty from being opened again.
    if (c == '"' && cur.empty() && !was_quoted) {
      in_quotes = was_quoted = true;
      continue;
    }
    // The end of the input closes a row too, so a last line without a newline is not lost. An
    // empty line gives one empty field, which csv_to_record refuses by its count.
    if (c == ',' || c == '\n' || c == EOF) {
      // The carriage return of a CRLF line end was gathered as text and is dropped here.
      if (!cur.empty() && cur.back() == '\r' && c != ',') cur.pop_back();
      fields->push_back(cur);
      cur.clear();
      was_quoted = false;
      if (c == ',') continue;
      if (c == '\n') r->line++;
      return 1;
    }
    // After a closing quote only a comma, a line end or the carriage return before it may follow.
    if (was_quoted && c != '\r') return *err = "text after a closing quote", -1;
    cur += static_cast<char>(c);
  }
}
