// Which of the catalog's diskettes (and boxes) each record of the site lies on, and for each
// diskette its files and the parts they lie in: the lists behind the box pages and the report,
// beside the catalog's own figures of each box and diskette.
#pragma once

#include "catalog/box_figures.h"
#include "tools/fbd_site_model.h"

#include <vector>

struct DISK_LISTS {
  std::vector<int> disk_of;            // per record: its diskette in figures.disks, -1 for parts
  std::vector<int> box_of;             // per record: its box in figures.boxes, -1 for parts
  std::vector<int> box_of_disk;        // per diskette: its box in figures.boxes
  std::vector<std::vector<int>> parts; // per diskette: the parts its files lie in, list order
  std::vector<std::vector<long>> recs; // per diskette: its files, places in site.recs
};

void disk_lists(const SITE& site, const CATALOG_FIGURES& figures, DISK_LISTS* out);
