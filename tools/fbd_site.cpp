// The site made in a new folder beside DIR and then swapped into place in one rename, so that
// a web server serving DIR shows the old site or the new one and never a mix; the old one is
// removed after. A DIR that holds anything but a site made here is left alone.
#include "tools/fbd_site.h"
#include "catalog/box_figures.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_disk_lists.h"
#include "tools/fbd_output.h"
#include "tools/fbd_site_model.h"
#include "tools/fbd_site_pages.h"
#include "tools/fbd_site_search.h"
#include "tools/fbd_threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern const char SITE_SEARCH_JS[];
extern const char SITE_CSS[];

namespace {

// Every site holds this file; a folder without it is not replaced.
const char* const SITE_MARK = ".tavorn-site";

bool make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  std::fprintf(stderr, "tavorn-fbd: %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

// Part pages in threads, each taking the next run of parts, so that a few large parts do not
// keep one thread busy while the rest wait.
bool write_part_pages(const SITE_VIEW& v, const std::string& top, int threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  size_t parts = v.site->parts.size();
  auto work = [&] {
    std::string page;
    for (;;) {
      size_t from = next.fetch_add(16);
      if (from >= parts) return;
      for (size_t k = from; k < std::min(parts, from + 16); k++) {
        page.clear();
        part_page(v, static_cast<int>(k), &page);
        if (!put_file(top + "/" + part_href(static_cast<int>(k)), page)) ok = false;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  return ok;
}

// The search data does not wait for the catalog's figures: it is written while they are
// counted (a pass of their own over the catalog open as fd) and the pages made.
bool write_site(const SITE& site, int fd, const std::string& title, const std::string& top) {
  int threads = tool_threads();
  bool found = true;
  std::thread search([&] { found = write_search_data(site, top, threads / 2 + 1); });
  CATALOG_FIGURES figures;
  if (!catalog_figures(fd, &figures)) {
    search.join();
    std::fprintf(stderr, "tavorn-fbd: read error\n");
    return false;
  }
  DISK_LISTS lists;
  disk_lists(site, figures, &lists);
  SITE_VIEW v{&site, &figures, &lists, html_title(title)};
  bool ok = make_folder(top + "/p") && make_folder(top + "/b") &&
            put_file(top + "/" + SITE_MARK, "A web site made by tavorn-fbd html.\n") &&
            put_file(top + "/index.html", index_page(v)) &&
            put_file(top + "/search.html", search_page(v)) &&
            put_file(top + "/search.js", SITE_SEARCH_JS) && put_file(top + "/site.css", SITE_CSS);
  for (size_t b = 0; ok && b < figures.boxes.size(); b++)
    ok = put_file(top + "/" + box_href(static_cast<int>(b)), box_page(v, static_cast<int>(b)));
  ok = ok && write_part_pages(v, top, std::max(1, threads - threads / 2));
  search.join();
  return found && ok;
}

// 1 when DIR may be replaced: missing, an empty folder, or a site made here.
bool replaceable(const std::string& dir, bool* exists) {
  struct stat st;
  *exists = lstat(dir.c_str(), &st) == 0;
  if (!*exists) return true;
  std::error_code ec;
  bool ours = S_ISDIR(st.st_mode) && (std::filesystem::is_empty(dir, ec) ||
                                      std::filesystem::exists(dir + "/" + SITE_MARK, ec));
  if (!ours)
    std::fprintf(stderr,
                 "tavorn-fbd: %s: exists and holds no site made by tavorn-fbd html; "
                 "not replaced\n",
                 dir.c_str());
  return ours;
}

bool swap_into_place(const std::string& fresh, const std::string& dir, bool exists) {
  if (!exists) {
    if (rename(fresh.c_str(), dir.c_str()) == 0) return true;
  } else if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) {
    std::error_code ec;
    std::filesystem::remove_all(fresh, ec); // the old site, now under the new one's name
    return true;
  }
  std::fprintf(stderr, "tavorn-fbd: %s: %s\n", dir.c_str(), std::strerror(errno));
  return false;
}

std::string parent_of(const std::string& dir, std::string* base) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  size_t slash = d.rfind('/');
  *base = slash == std::string::npos ? d : d.substr(slash + 1);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : d.substr(0, slash);
}

} // namespace

const char* fbd_html_usage() {
  return "html [--title TEXT] BASE.FBD DIR";
}

const char* fbd_html_about() {
  return "Writes the catalog as a static web site into DIR: index.html with the totals and the\n"
         "boxes, a page for each box and each part, and search.html, which finds as Find does\n"
         "and needs no web server. A site made there before is replaced in one rename; a DIR\n"
         "that holds anything else is left alone.\n\n"
         "  --title TEXT  the site's title (else the catalog's file name)\n"
         "  -h, --help    this text\n";
}

int fbd_html(const FBD_COMMAND& c, int argc, char** argv) {
  static const option LONG[] = {{"title", required_argument, nullptr, 't'},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  std::string title;
  opterr = 0;
  optind = 0;
  for (int o; (o = getopt_long(argc, argv, ":h", LONG, nullptr)) != -1;) {
    if (o == 'h') return fbd_command_help(c);
    if (o == 't') {
      title = optarg;
      continue;
    }
    std::string what = std::string("html: ") + (o == ':' ? "" : "unknown option ") +
                       refused_option(argv) + (o == ':' ? " needs a text" : "");
    return fbd_usage_error(&c, what.c_str());
  }
  std::vector<std::string> plain(argv + optind, argv + argc);
  if (plain.size() != 2 || plain[1].empty())
    return fbd_usage_error(&c, "html needs the catalog and the site's folder");
  std::string file = catalog_to_read(plain[0]);
  if (file.empty()) return 1;
  std::string dir = plain[1], base;
  bool exists = false;
  if (!replaceable(dir, &exists)) return 1;
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 1;
  SITE site;
  site_read(fd, &site);
  if (site.read_failed) {
    closef(fd);
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file.c_str());
    return 1;
  }
  if (title.empty()) title = file.substr(file.rfind('/') + 1);

  std::string fresh = parent_of(dir, &base) + "/." + base + ".new-XXXXXX";
  if (!mkdtemp(fresh.data())) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", fresh.c_str(), std::strerror(errno));
    closef(fd);
    return 1;
  }
  chmod(fresh.c_str(), 0755);
  bool wrote = write_site(site, fd, title, fresh);
  closef(fd);
  if (!wrote || !swap_into_place(fresh, dir, exists)) {
    std::error_code ec;
    std::filesystem::remove_all(fresh, ec);
    return 1;
  }
  return 0;
}
