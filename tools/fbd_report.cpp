// The inventory as plain text for a page of 80 columns (or --width): a heading a box, then for
// each diskette its label and figures and its files part by part, the names in columns down
// the page as ls sets them; a form feed before each box but the first. The figures, a diskette's
// serial and free space among them, are the catalog's own (those of the Boxes window).
#include "tools/fbd_report.h"
#include "base/cp866.h"
#include "catalog/box_figures.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_disk_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int NAME_WIDTH = 12, GAP = 2, INDENT = 4;

std::string plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A line of code page 866 text as UTF-8, without trailing blanks. One too long for the page
// goes on over the next lines, at the same indent: broken after a comma where one falls within
// the page, else at a blank, else at the edge.
void line(std::string* out, std::string text, int width) {
  size_t indent = text.find_first_not_of(' ');
  if (indent == std::string::npos || indent + 8 > static_cast<size_t>(width)) indent = 0;
  auto w = static_cast<size_t>(width);
  while (text.size() > w) {
    size_t cut = text.rfind(", ", w - 1);
    if (cut != std::string::npos && cut > indent) {
      cut += 1;
    } else {
      cut = text.rfind(' ', w);
      if (cut == std::string::npos || cut <= indent) cut = w;
    }
    std::string head = text.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    *out += cp866_text_to_utf8(head) + '\n';
    size_t rest = text.find_first_not_of(' ', cut);
    text = rest == std::string::npos ? "" : std::string(indent, ' ') + text.substr(rest);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *out += cp866_text_to_utf8(text);
  *out += '\n';
}

void name_columns(std::string* out, const std::vector<std::string>& names, int width) {
  int cols = std::max(1, (width - INDENT + GAP) / (NAME_WIDTH + GAP));
  int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
  for (int r = 0; r < rows; r++) {
    std::string text(INDENT, ' ');
    for (int c = 0; c < cols; c++) {
      size_t at = static_cast<size_t>(c * rows + r);
      if (at >= names.size()) break;
      std::string cell = names[at];
      cell.resize(NAME_WIDTH + GAP, ' ');
      text += cell;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    line(out, text, width);
  }
}

// The part that holds the record at place `at` of site.recs.
const SITE_PART& part_holding(const SITE& site, long at) {
  auto after = std::upper_bound(site.parts.begin(), site.parts.end(), at,
                                [](long r, const SITE_PART& q) { return r < q.first; });
  return *(after - 1);
}

void diskette(std::string* out, const SITE& site, const DISK_FIGURES& d,
              const std::vector<long>& recs, int width) {
  std::string disk = field_text(d.disk, sizeof d.disk);
  line(out, "Diskette " + (disk.empty() ? std::string("(no name)") : disk), width);
  std::string label = "  label \"" + field_text(d.box, 11) + "\"";
  if (d.has_serial) label += "   serial " + serial_text(d.serial);
  line(out, label, width);
  std::string figures =
      "  " + plural(d.files, "file", "files") + ", " + plural(d.bytes, "byte", "bytes");
  if (d.free >= 0 && d.size >= 0)
    figures += ", " + std::to_string(d.free) + " of " + std::to_string(d.size) + " bytes free";
  else if (d.free >= 0)
    figures += ", " + plural(d.free, "byte", "bytes") + " free";
  line(out, figures, width);
  size_t i = 0;
  while (i < recs.size()) {
    // The files of one part: in list order the records of a part come together.
    const SITE_PART& p = part_holding(site, recs[i]);
    std::vector<std::string> names;
    while (i < recs.size() && recs[i] >= p.first && recs[i] < p.first + p.count)
      names.push_back(record_file_name(site.recs[static_cast<size_t>(recs[i++])]));
    line(out, "  S:" + (p.path.empty() ? std::string("\\") : p.path), width);
    name_columns(out, names, width);
  }
  *out += '\n';
}

void box_pages(std::string* out, const SITE& site, const CATALOG_FIGURES& f,
               const DISK_LISTS& lists, const BOX_FIGURES& box, int width) {
  std::string name = field_text(box.box, sizeof box.box);
  line(out, "Box " + (name.empty() ? std::string("(no box)") : name), width);
  line(out,
       plural(box.disks, "diskette", "diskettes") + ", " + plural(box.files, "file", "files") +
           ", " + plural(box.bytes, "byte", "bytes"),
       width);
  line(out, std::string(static_cast<size_t>(width), '='), width);
  *out += '\n';
  size_t first = 0, end = 0;
  box_disks(f, box.box, &first, &end);
  for (size_t d = first; d < end; d++) diskette(out, site, f.disks[d], lists.recs[d], width);
}

} // namespace

const char* fbd_report_usage() {
  return "report [--box NAME] [--width N] BASE.FBD";
}

const char* fbd_report_about() {
  return "Prints the inventory of every box (a form feed between boxes), or of one: for each\n"
         "diskette its label, serial and free space where known, its figures, and its files\n"
         "part by part, in columns for a page of 80 characters.\n\n"
         "  --box NAME  only this box\n"
         "  --width N   a page of N characters (20 to 1000)\n"
         "  -h, --help  this text\n";
}

int fbd_report(const FBD_COMMAND& c, int argc, char** argv) {
  static const option LONG[] = {{"box", required_argument, nullptr, 'b'},
                                {"width", required_argument, nullptr, 'w'},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  std::string only, given;
  bool one_box = false;
  int width = 80;
  opterr = 0;
  optind = 0;
  for (int o; (o = getopt_long(argc, argv, ":h", LONG, nullptr)) != -1;) {
    if (o == 'h') return fbd_command_help(c);
    if (o == 'b') {
      one_box = true;
      given = optarg;
      only = utf8_to_cp866(given);
      continue;
    }
    if (o == 'w') {
      char* end = nullptr;
      long w = std::strtol(optarg, &end, 10);
      if (*optarg && !*end && w >= 20 && w <= 1000) {
        width = static_cast<int>(w);
        continue;
      }
      std::string what = std::string("report: --width ") + optarg + ": a width of 20 to 1000";
      return fbd_usage_error(&c, what.c_str());
    }
    std::string what = std::string("report: ") + (o == ':' ? "" : "unknown option ") +
                       refused_option(argv) + (o == ':' ? " needs a value" : "");
    return fbd_usage_error(&c, what.c_str());
  }
  if (argc - optind != 1) return fbd_usage_error(&c, "report needs the catalog");
  std::string base = argv[optind];
  std::string file = catalog_to_read(base);
  if (file.empty()) return 1;
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 1;
  SITE site;
  site_read(fd, &site);
  CATALOG_FIGURES f;
  if (!catalog_figures(fd, &f)) site.read_failed = true;
  closef(fd);
  if (site.read_failed) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file.c_str());
    return 1;
  }
  DISK_LISTS lists;
  disk_lists(site, f, &lists);
  std::string out;
  bool found = false;
  for (const BOX_FIGURES& b : f.boxes) {
    if (one_box && field_text(b.box, sizeof b.box) != only) continue;
    if (found) out += '\f';
    found = true;
    box_pages(&out, site, f, lists, b, width);
  }
  if (one_box && !found) {
    std::fprintf(stderr, "tavorn-fbd: %s: no box %s\n", file.c_str(), given.c_str());
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
