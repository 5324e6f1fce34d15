// The pages of the catalog's web site, each made whole in memory: the index with the totals and
// the boxes, a page for each box and for each part, and the search page.
#pragma once

#include "catalog/box_figures.h"
#include "tools/fbd_disk_lists.h"
#include "tools/fbd_site_model.h"

#include <string>
#include <vector>

struct SITE_VIEW {
  const SITE* site;
  const CATALOG_FIGURES* figures;
  const DISK_LISTS* lists;
  std::string title; // escaped for HTML already
};

// The title given on the command line (UTF-8), escaped for HTML.
std::string html_title(const std::string& utf8);
std::string index_page(const SITE_VIEW& v);
std::string box_page(const SITE_VIEW& v, int box);
// Appends part k's page to *out.
void part_page(const SITE_VIEW& v, int k, std::string* out);
std::string search_page(const SITE_VIEW& v);
// Where part k's page and box b's page lie, from the site's top folder.
std::string part_href(int k);
std::string box_href(int b);
