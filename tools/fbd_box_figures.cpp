// Counting files and bytes per box and per diskette in one pass over the site's records.
#include "tools/fbd_box_figures.h"

#include <cstring>
#include <map>

std::vector<char> archive_parts(const SITE& site) {
  std::vector<char> inside(site.parts.size(), 0);
  for (size_t k = 0; k < site.parts.size(); k++) {
    const SITE_PART& p = site.parts[k];
    if (p.parent >= 0 && inside[static_cast<size_t>(p.parent)]) inside[k] = 1;
    for (long i = 0; i < static_cast<long>(p.links.size()); i++) {
      int to = p.links[static_cast<size_t>(i)];
      if (to >= 0 && !is_part(site.recs[static_cast<size_t>(p.first + i)]))
        inside[static_cast<size_t>(to)] = 1;
    }
  }
  return inside;
}

std::vector<BOX_FIGURES> box_figures(const SITE& site, std::vector<int>* box_of) {
  std::vector<char> inside = archive_parts(site);
  std::map<std::string, std::map<std::string, DISK_FIGURES>> boxes;
  box_of->assign(site.recs.size(), -1);
  // Box and disk lie side by side in a record; files of one diskette mostly come together.
  const char* last = nullptr;
  DISK_FIGURES* d = nullptr;
  for (size_t k = 0; k < site.parts.size(); k++) {
    if (inside[k]) continue;
    const SITE_PART& p = site.parts[k];
    for (long i = p.first; i < p.first + p.count; i++) {
      const FILE_ZAP& r = site.recs[static_cast<size_t>(i)];
      if (is_part(r)) continue;
      if (!last || std::memcmp(last, r.box, sizeof r.box + sizeof r.disk) != 0) {
        last = r.box;
        d = &boxes[field_text(r.box, sizeof r.box)][field_text(r.disk, sizeof r.disk)];
      }
      d->files++;
      d->bytes += r.size;
      if (d->parts.empty() || d->parts.back() != static_cast<int>(k))
        d->parts.push_back(static_cast<int>(k));
      d->recs.push_back(i);
    }
  }
  std::vector<BOX_FIGURES> out;
  for (auto& [name, disks] : boxes) {
    BOX_FIGURES b{name, 0, 0, {}};
    for (auto& [disk, figures] : disks) {
      figures.disk = disk;
      b.files += figures.files;
      b.bytes += figures.bytes;
      b.disks.push_back(std::move(figures));
    }
    int id = static_cast<int>(out.size());
    for (const DISK_FIGURES& d : b.disks)
      for (long i : d.recs) (*box_of)[static_cast<size_t>(i)] = id;
    out.push_back(std::move(b));
  }
  return out;
}
