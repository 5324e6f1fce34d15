// The pages as HTML: one head and foot for all, a table a page. Rows leave out the end tags
// HTML lets go, which keeps a part of a thousand items small to write and to load.
#include "tools/fbd_site_pages.h"
#include "catalog/disk_identity.h"
#include "tools/fbd_html_text.h"

#include <algorithm>

namespace {

// `what` and the title go in as they are, so a caller must pass text already escaped for HTML.
// `up` is the way back to the site's top folder: empty for the index and search pages, "../" for
// those in p/ and b/. Style sheet, index and search links all depend on it.
void head(std::string* o, const SITE_VIEW& v, const std::string& what, const char* up) {
  *o += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n<title>";
  *o += what;
  // The index passes an empty `what`, so its title stands without the dash.
  if (!what.empty()) *o += " - ";
  *o += v.title;
  *o += "</title>\n<link rel=\"stylesheet\" href=\"";
  *o += up;
  *o += "site.css\">\n</head>\n<body>\n<nav><a href=\"";
  *o += up;
  *o += "index.html\">";
  *o += v.title;
  *o += "</a> <a href=\"";
  *o += up;
  *o += "search.html\">Search</a></nav>\n";
}

void foot(std::string* o) {
  *o += "</body>\n</html>\n";
}

void cell_number(std::string* o, long long n) {
  *o += "<td class=\"n\">";
  html_number(o, n);
}

// A box's name as its page shows it, "(no box)" for the files kept in none.
void box_name(std::string* o, const char* box) {
  // A blank first character alone decides that there is no box; the rest of the field is not
  // looked at.
  if (box[0] == ' ')
    *o += "(no box)";
  else
    html_field(o, box, 6);
}

// Only adds cells: the caller has opened the row and written its first cell. The next row or the
// table's end closes it, as no end tags are written.
void figures_row(std::string* o, long disks, long files, long long bytes) {
  cell_number(o, disks);
  cell_number(o, files);
  cell_number(o, bytes);
  *o += "\n";
}

void part_link(std::string* o, const SITE& s, int k, const char* up) {
  *o += "<a href=\"";
  *o += up;
  *o += part_href(k);
  *o += "\">";
  const std::string& path = s.parts[static_cast<size_t>(k)].path;
  if (path.empty())
    *o += "S:\\";
  else
    html_text(o, path);
  *o += "</a>";
}

// S:\ GAMES \ DOOM.ZIP, each level a link but the last.
void breadcrumbs(std::string* o, const SITE& s, int k) {
  // Collected from the part upwards, so the page's own part is at index 0 and the root, whose
  // parent is -1, comes last. For \GAMES\DOOM.ZIP: the archive, GAMES, the root.
  std::vector<int> chain;
  for (int at = k; at >= 0; at = s.parts[static_cast<size_t>(at)].parent) chain.push_back(at);
  *o += "<h1 class=\"crumbs\">";
  // Runs backwards to print the root first. The test comes before the decrement because i is
  // unsigned and could never be below zero.
  for (size_t i = chain.size(); i-- > 0;) {
    const std::string& path = s.parts[static_cast<size_t>(chain[i])].path;
    // What follows the last backslash: \GAMES\DOOM.ZIP gives DOOM.ZIP.
    std::string name = path.empty() ? "S:" : path.substr(path.rfind('\\') + 1);
    // Levels above the page's own are links. They carry no p/ prefix because these pages lie in
    // that folder together, and each is followed by the backslash that separates it from the next.
    if (i > 0) {
      *o += "<a href=\"" + std::to_string(chain[i]) + ".html\">";
      html_text(o, name);
      *o += "</a>\\";
    } else {
      html_text(o, name);
      if (path.empty()) *o += "\\";
    }
  }
  *o += "</h1>\n";
}

// `at` is the record's index in the whole site.recs, not its place within the part, because box_of
// is looked up with it. `link` is a part number, or negative for a name without a link.
void item_cells(std::string* o, const SITE_VIEW& v, const SITE_REC& r, long at, int link) {
  *o += "<td>";
  if (link >= 0) *o += "<a href=\"" + std::to_string(link) + ".html\">";
  html_field(o, r.name, sizeof r.name);
  if (link >= 0) *o += "</a>";
  *o += "<td>";
  html_field(o, r.ext, sizeof r.ext);
  cell_number(o, r.size);
  *o += "<td>";
  html_date(o, r.date);
  *o += "<td>";
  // A negative number means there is no box page to link to; the field's text is still written.
  int b = v.lists->box_of[static_cast<size_t>(at)];
  if (b >= 0) {
    *o += "<a href=\"../";
    *o += box_href(b);
    *o += "\">";
  }
  html_field(o, r.box, sizeof r.box);
  if (b >= 0) *o += "</a>";
  *o += "<td>";
  html_field(o, r.disk, sizeof r.disk);
  *o += "<td>";
  html_field(o, r.info, sizeof r.info);
  *o += "\n";
}

// Seven columns. item_cells and the sub-part rows of part_page must both fill them in this order,
// blank cells included.
const char* const ITEM_HEAD = "<table>\n<thead><tr><th>Name<th>Ext<th>Size<th>Date<th>Box<th>"
                              "Disk<th>Note\n<tbody>\n";

} // namespace

std::string html_title(const std::string& utf8) {
  std::string o;
  for (char c : utf8) {
    switch (c) {
    case '&': o += "&amp;"; break;
    case '<': o += "&lt;"; break;
    case '>': o += "&gt;"; break;
    case '"': o += "&quot;"; break;
    case '\'': o += "&#39;"; break;
    // Control characters become blanks. The cast matters where char is signed: the bytes of a
    // UTF-8 character from 0x80 up would count as negative and be blanked too.
    default: o += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return o;
}

std::string part_href(int k) {
  return "p/" + std::to_string(k) + ".html";
}

std::string box_href(int b) {
  return "b/" + std::to_string(b) + ".html";
}

std::string index_page(const SITE_VIEW& v) {
  const CATALOG_FIGURES& f = *v.figures;
  std::string o;
  head(&o, v, "", "");
  o += "<h1>" + v.title + "</h1>\n<table class=\"totals\">\n<tr><th>Parts";
  std::vector<char> inside = archive_parts(*v.site); // an archive's contents are no part
  // Counts the parts not flagged as archive contents, less one for the root. With the root, \GAMES
  // and \GAMES\DOOM.ZIP the flags are 0, 0, 1, which gives 2 - 1 = 1 part.
  cell_number(&o, std::count(inside.begin(), inside.end(), 0) - 1);
  o += "\n<tr><th>Boxes";
  cell_number(&o, static_cast<long long>(f.boxes.size()));
  o += "\n<tr><th>Diskettes";
  cell_number(&o, f.total.disks);
  o += "\n<tr><th>Files";
  cell_number(&o, f.total.files);
  o += "\n<tr><th>Bytes";
  cell_number(&o, f.total.bytes);
  o += "\n</table>\n<p>";
  part_link(&o, *v.site, 0, "");
  o += " <a href=\"search.html\">Search</a></p>\n<h2>Boxes</h2>\n<table class=\"boxes\">\n"
       "<thead><tr><th>Box<th>Diskettes<th>Files<th>Bytes\n<tbody>\n";
  // A box's place in f.boxes is also its page number, and box_page takes the same number as its
  // index, so both must work from the same figures.
  for (size_t b = 0; b < f.boxes.size(); b++) {
    const BOX_FIGURES& box = f.boxes[b];
    o += "<tr><td><a href=\"" + box_href(static_cast<int>(b)) + "\">";
    box_name(&o, box.box);
    o += "</a>";
    figures_row(&o, box.disks, box.files, box.bytes);
  }
  o += "</table>\n";
  foot(&o);
  return o;
}

std::string box_page(const SITE_VIEW& v, int b) {
  const CATALOG_FIGURES& f = *v.figures;
  const BOX_FIGURES& box = f.boxes[static_cast<size_t>(b)];
  std::string o, name;
  // Made once as HTML, then used for both the title and the heading.
  box_name(&name, box.box);
  head(&o, v, "Box " + name, "../");
  o += "<h1>Box " + name + "</h1>\n<p>";
  html_number(&o, box.disks);
  o += " diskettes, ";
  html_number(&o, box.files);
  o += " files, ";
  html_number(&o, box.bytes);
  o += " bytes</p>\n<table>\n<thead><tr><th>Disk<th>Serial<th>Files<th>Bytes<th>Free<th>Parts\n"
       "<tbody>\n";
  size_t first = 0, end = 0;
  // Sets a half-open range in f.disks: `end` is one past the box's last diskette.
  box_disks(f, box.box, &first, &end);
  for (size_t d = first; d < end; d++) {
    const DISK_FIGURES& disk = f.disks[d];
    o += "<tr><td>";
    html_field(&o, disk.disk, sizeof disk.disk);
    o += "<td>";
    if (disk.has_serial) o += serial_text(disk.serial);
    cell_number(&o, disk.files);
    cell_number(&o, disk.bytes);
    o += "<td class=\"n\">";
    // Negative free space means not known and leaves the cell empty; a full diskette still shows
    // 0.
    if (disk.free >= 0) html_number(&o, disk.free);
    o += "<td>";
    // Indexed by the diskette's place in all of f.disks, as d is, not by its place in the box.
    const std::vector<int>& parts = v.lists->parts[d];
    for (size_t i = 0; i < parts.size(); i++) {
      if (i) o += " ";
      part_link(&o, *v.site, parts[i], "../");
    }
    o += "\n";
  }
  o += "</table>\n";
  foot(&o);
  return o;
}

void part_page(const SITE_VIEW& v, int k, std::string* out) {
  const SITE& s = *v.site;
  const SITE_PART& p = s.parts[static_cast<size_t>(k)];
  std::string& o = *out;
  std::string what;
  html_text(&what, p.path.empty() ? std::string("S:\\") : p.path);
  head(&o, v, what, "../");
  breadcrumbs(&o, s, k);
  o += ITEM_HEAD;
  // Sub-parts first, each with its own record's date where the part has one; the contents of
  // an archive are reached through the archive's own row.
  std::vector<long> record_of(p.subs.size(), -1);
  std::vector<char> archive(p.subs.size(), 0);
  // Bounded by links and not by count, because links may be empty for a part that has records.
  for (long i = 0; i < static_cast<long>(p.links.size()); i++) {
    int to = p.links[static_cast<size_t>(i)];
    // The binary search relies on subs being in ascending order. With subs 4, 7, 9 a link to 7
    // gives j = 1; a link of -1 or to a part that is no direct sub-part is passed over.
    auto at = std::lower_bound(p.subs.begin(), p.subs.end(), to);
    if (to < 0 || at == p.subs.end() || *at != to) continue;
    auto j = static_cast<size_t>(at - p.subs.begin());
    if (is_part(s.recs[static_cast<size_t>(p.first + i)]))
      record_of[j] = p.first + i;
    else
      archive[j] = 1;
  }
  for (size_t j = 0; j < p.subs.size(); j++) {
    if (archive[j]) continue;
    const std::string& path = s.parts[static_cast<size_t>(p.subs[j])].path;
    o += "<tr class=\"part\"><td><a href=\"" + std::to_string(p.subs[j]) + ".html\">";
    html_text(&o, path.substr(path.rfind('\\') + 1));
    o += "</a><td><td class=\"n\">part<td>";
    // A sub-part without a record of its own keeps its row, with date and note left blank.
    if (record_of[j] >= 0) html_date(&o, s.recs[static_cast<size_t>(record_of[j])].date);
    o += "<td><td><td>";
    if (record_of[j] >= 0) {
      const SITE_REC& r = s.recs[static_cast<size_t>(record_of[j])];
      html_field(&o, r.info, sizeof r.info);
    }
    o += "\n";
  }
  for (long i = 0; i < p.count; i++) {
    const SITE_REC& r = s.recs[static_cast<size_t>(p.first + i)];
    // Part records have no row here; the loop above has taken their date and note into the
    // sub-part rows.
    if (is_part(r)) continue;
    o += "<tr>";
    // Without links each record gets -1, which item_cells writes as a plain name.
    item_cells(&o, v, r, p.first + i, p.links.empty() ? -1 : p.links[static_cast<size_t>(i)]);
  }
  o += "</table>\n";
  foot(&o);
}

// Holds no catalog data: the results table has only its head, and search.js is loaded after the
// elements it follows. The name field takes 12 characters, enough for 8 + a dot + 3.
std::string search_page(const SITE_VIEW& v) {
  std::string o;
  head(&o, v, "Search", "");
  o += "<h1>Search</h1>\n<form id=\"find\" autocomplete=\"off\">\n"
       "<label>Name <input id=\"q\" name=\"q\" maxlength=\"12\" placeholder=\"*.*\"></label>\n"
       "<label>Text in box, disk or note <input id=\"t\" name=\"t\" maxlength=\"60\"></label>\n"
       "</form>\n<p id=\"status\">Type a name mask (DOOM*.*, *.ZIP) or a text.</p>\n"
       "<table id=\"results\">\n<thead><tr><th>Name<th>Part<th>Size<th>Date<th>Box<th>Disk"
       "<th>Note\n</table>\n<script src=\"search.js\"></script>\n";
  foot(&o);
  return o;
}
