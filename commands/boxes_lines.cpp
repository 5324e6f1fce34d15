// The lines of the Boxes window's lists: one box or one diskette in fixed columns under a
// heading, and the titles that give the totals.
#include "catalog/disk_identity.h"
#include "commands/boxes_command.h"

#include <cstdio>

namespace {

// The fields are fixed-width with no terminator, so width bounds the read. NULs turn into blanks
// before the trim, so a field padded with either comes out the same, and an unfilled one gives "",
// which callers test for.
std::string field(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  for (char& c : s)
    if (c == 0) c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Unpacks a DOS date word: day in the low 5 bits, month in the next 4, years since 1980 above.
// 5297 is 10 * 512 + 5 * 32 + 17, so it gives 17/05/1990.
std::string date_text(uint16_t w) {
  if (w == 0) return "";
  char t[16];
  std::snprintf(t, sizeof t, "%02d/%02d/%04d", w & 31, (w >> 5) & 15, (w >> 9) + 1980);
  return t;
}

// Two dates and the dash take 21 characters, the width of the Dates column.
std::string dates(uint16_t first, uint16_t last) {
  if (first == 0) return "";
  return date_text(first) + "-" + date_text(last);
}

std::string plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string box_shown(const char* box) {
  std::string s = field(box, 6);
  return s.empty() ? "(no box)" : s;
}

// The column widths here are repeated in box_line; change both together or the figures drift from
// their headings.
std::string box_heading() {
  char t[96];
  std::snprintf(t, sizeof t, "%-8s %5s %7s %5s %12s  %-21s", "Box", "Disks", "Files", "Parts",
                "Bytes", "Dates");
  return t;
}

std::string box_line(const BOX_FIGURES& b) {
  char t[96];
  std::snprintf(t, sizeof t, "%-8s %5ld %7ld %5ld %12lld  %-21s", box_shown(b.box).c_str(), b.disks,
                b.files, b.parts, b.bytes, dates(b.first_date, b.last_date).c_str());
  return t;
}

std::string boxes_title(const CATALOG_FIGURES& f) {
  const BOX_FIGURES& total = f.total;
  return " " + plural(static_cast<long long>(f.boxes.size()), "box", "boxes") + ", " +
         plural(total.disks, "diskette", "diskettes") + ", " +
         plural(total.files, "file", "files") + ", " + plural(total.bytes, "byte", "bytes") + " ";
}

// Shares its column widths with disk_line.
std::string disk_heading() {
  char t[96];
  std::snprintf(t, sizeof t, "%-6s %6s %10s %9s %-9s  %-20s", "Disk", "Files", "Bytes", "Free",
                "Serial", "Parts");
  return t;
}

std::string disk_line(const DISK_FIGURES& d) {
  std::string name = field(d.disk, 5), parts;
  if (d.files > 0) {
    std::string first = field(d.part, 79);
    parts = "S:" + (first.empty() ? std::string("\\") : first);
    // The path shown counts as one, so 3 parts give " +2".
    if (d.parts > 1) parts += " +" + std::to_string(d.parts - 1);
    // Cuts from the left to fit 20 columns: "..." and the last 17 characters, which keeps the end
    // of the path and the " +" count.
    if (parts.size() > 20) parts = "..." + parts.substr(parts.size() - 17);
  }
  char free[24] = "", t[128];
  // A negative figure leaves the column blank, while a full diskette still shows 0.
  if (d.free >= 0) std::snprintf(free, sizeof free, "%lld", d.free);
  std::string serial = d.identities > 0 && d.has_serial ? serial_text(d.serial) : "";
  // The plus marks more than one identity, and stands alone when there is no serial.
  if (d.identities > 1) serial += "+";
  std::snprintf(t, sizeof t, "%-6s %6ld %10lld %9s %-9s  %-20s",
                name.empty() ? "(none)" : name.c_str(), d.files, d.bytes, free, serial.c_str(),
                parts.c_str());
  return t;
}

std::string disks_title(const BOX_FIGURES& b) {
  return " " + box_shown(b.box) + ": " + plural(b.disks, "diskette", "diskettes") + ", " +
         plural(b.files, "file", "files") + ", " + plural(b.bytes, "byte", "bytes") + " ";
}
