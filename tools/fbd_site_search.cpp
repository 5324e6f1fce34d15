// The search data as scripts that hand their text to the page's tv(): r<k>.js the records of
// file k, one line a record; g<b>.js the index keys whose hash falls in bucket b, each with the
// list of files it is found in; meta.js the sizes of them all and the parts' paths. Scripts
// rather than data files, since a page opened from file:// may load scripts but not fetch.
#include "tools/fbd_site_search.h"
#include "base/cp866.h"
#include "catalog/letter_case.h"
#include "tools/fbd_html_text.h"
#include "tools/fbd_output.h"
#include "tools/fbd_threads.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An index key in 32 bits: its kind (bits 26-27), its length in characters (24-25), up to
// three folded characters, and for three characters of a name the place they start at (28-30).
// Names have their first one or two characters and every three from each place; extensions
// their first one to three; box, disk and note every three.
enum : uint32_t { KEY_TEXT = 0, KEY_NAME = 1, KEY_EXT = 2, KEY_NAME_AT = 3 };
const char KEY_KIND[] = {'t', 'n', 'e', 'm'};

uint32_t make_key(uint32_t kind, const unsigned char* p, int len, uint32_t at = 0) {
  uint32_t k = at << 28 | kind << 26 | static_cast<uint32_t>(len) << 24;
  for (int i = 0; i < len; i++) k |= static_cast<uint32_t>(cp866_fold[p[i]]) << (16 - 8 * i);
  return k;
}

int key_len(uint32_t k) {
  return static_cast<int>(k >> 24 & 3);
}

unsigned char key_char(uint32_t k, int i) {
  return static_cast<unsigned char>(k >> (16 - 8 * i));
}

// FNV-1a over the key's characters as the page sees them (UTF-16 units), so that the page
// finds the bucket from the key it makes of a query.
uint32_t key_hash(uint32_t k) {
  uint32_t h = 2166136261u;
  uint32_t kind = k >> 26 & 3;
  h = (h ^ static_cast<uint32_t>(KEY_KIND[kind])) * 16777619u;
  if (kind == KEY_NAME_AT) h = (h ^ ('0' + (k >> 28))) * 16777619u;
  for (int i = 0; i < key_len(k); i++)
    h = (h ^ static_cast<uint32_t>(cp866_to_unicode(key_char(k, i)))) * 16777619u;
  return h;
}

// The keys of one file's records, each once: an open-addressed set cleared by a new stamp.
struct KEY_SET {
  static constexpr uint32_t SLOTS = 1u << 16;
  std::vector<uint32_t> key = std::vector<uint32_t>(SLOTS), stamp = std::vector<uint32_t>(SLOTS);
  uint32_t now = 0;
  std::vector<uint32_t> list;

  void clear() {
    now++;
    list.clear();
  }
  void add(uint32_t k) {
    uint32_t at = (k * 2654435761u) >> 16;
    while (stamp[at] == now) {
      if (key[at] == k) return;
      at = (at + 1) & (SLOTS - 1);
    }
    stamp[at] = now;
    key[at] = k;
    list.push_back(k);
  }
};

void record_keys(const SITE_REC& r, KEY_SET* set) {
  auto name = reinterpret_cast<const unsigned char*>(r.name);
  auto ext = reinterpret_cast<const unsigned char*>(r.ext);
  set->add(make_key(KEY_NAME, name, 1));
  set->add(make_key(KEY_NAME, name, 2));
  for (uint32_t at = 0; at + 3 <= sizeof r.name; at++)
    set->add(make_key(KEY_NAME_AT, name + at, 3, at));
  for (int n = 1; n <= 3; n++) set->add(make_key(KEY_EXT, ext, n));
  const char* fields[] = {r.box, r.disk, r.info};
  const int widths[] = {sizeof r.box, sizeof r.disk, sizeof r.info};
  for (int f = 0; f < 3; f++) {
    int len = widths[f];
    while (len > 0 && fields[f][len - 1] == ' ') len--;
    auto p = reinterpret_cast<const unsigned char*>(fields[f]);
    for (int i = 0; i + 3 <= len; i++) set->add(make_key(KEY_TEXT, p + i, 3));
  }
}

void record_line(const SITE& site, long i, int part, int link, std::string* o) {
  const SITE_REC& r = site.recs[static_cast<size_t>(i)];
  auto field = [&](const char* p, size_t w) {
    while (w > 0 && p[w - 1] == ' ') w--;
    js_text(o, p, w);
    *o += '\t';
  };
  field(r.name, sizeof r.name);
  field(r.ext, sizeof r.ext);
  html_number(o, part);
  *o += '\t';
  if (link >= 0) html_number(o, link);
  *o += '\t';
  if (!is_part(r)) html_number(o, r.size);
  *o += '\t';
  html_date(o, r.date);
  *o += '\t';
  field(r.box, sizeof r.box);
  field(r.disk, sizeof r.disk);
  field(r.info, sizeof r.info);
  o->back() = '\\';
  *o += 'n';
}

// The gaps between a key's files in base 28, leading digits '?' to 'Z', last digits '#' to '>'.
void file_list(std::string* o, const uint64_t* pairs, size_t n) {
  long last = -1;
  for (size_t i = 0; i < n; i++) {
    auto file = static_cast<long>(pairs[i] & 0xffffffffu);
    unsigned long gap = static_cast<unsigned long>(file - last - 1);
    last = file;
    char digits[16];
    int len = 0;
    digits[len++] = static_cast<char>(35 + gap % 28);
    while ((gap /= 28) != 0) digits[len++] = static_cast<char>(63 + gap % 28);
    while (len > 0) *o += digits[--len];
  }
}

struct SEARCH_WRITE {
  const SITE* site;
  std::string dir;
  long files;
  std::vector<int> part_of; // each record's part
  std::vector<long> record_bytes;
  std::vector<std::vector<uint64_t>> pairs; // per thread: key << 32 | file, files ascending
  std::vector<char> failed;
};

void write_records(SEARCH_WRITE* w, int t, long from, long to) {
  const SITE& s = *w->site;
  KEY_SET set;
  std::string o;
  for (long k = from; k < to; k++) {
    o = "tv(\"r" + std::to_string(k) + "\",\"";
    set.clear();
    long end = std::min<long>(static_cast<long>(s.recs.size()), (k + 1) * SEARCH_FILE_RECORDS);
    for (long i = k * SEARCH_FILE_RECORDS; i < end; i++) {
      int part = w->part_of[static_cast<size_t>(i)];
      const SITE_PART& p = s.parts[static_cast<size_t>(part)];
      record_line(s, i, part, p.links.empty() ? -1 : p.links[static_cast<size_t>(i - p.first)], &o);
      record_keys(s.recs[static_cast<size_t>(i)], &set);
    }
    o.resize(o.size() - 2);
    o += "\");\n";
    w->record_bytes[static_cast<size_t>(k)] = static_cast<long>(o.size());
    if (!put_file(w->dir + "/r" + std::to_string(k) + ".js", o))
      w->failed[static_cast<size_t>(t)] = 1;
    for (uint32_t key : set.list)
      w->pairs[static_cast<size_t>(t)].push_back(uint64_t{key} << 32 | static_cast<uint64_t>(k));
  }
}

void write_buckets(const std::string& dir, const std::vector<uint64_t>& pairs,
                   const std::vector<size_t>& start, int from, int to, std::vector<long>* bytes,
                   char* failed) {
  std::string o;
  for (int b = from; b < to; b++) {
    o = "tv(\"g" + std::to_string(b) + "\",{";
    size_t i = start[static_cast<size_t>(b)], end = start[static_cast<size_t>(b) + 1];
    while (i < end) {
      uint32_t key = static_cast<uint32_t>(pairs[i] >> 32);
      size_t j = i;
      while (j < end && static_cast<uint32_t>(pairs[j] >> 32) == key) j++;
      if (o.back() != '{') o += ',';
      o += '"';
      o += KEY_KIND[key >> 26 & 3];
      if ((key >> 26 & 3) == KEY_NAME_AT) o += static_cast<char>('0' + (key >> 28));
      char chars[3];
      for (int c = 0; c < key_len(key); c++) chars[c] = static_cast<char>(key_char(key, c));
      js_text(&o, chars, static_cast<size_t>(key_len(key)));
      o += "\":\"";
      file_list(&o, &pairs[i], j - i);
      o += '"';
      i = j;
    }
    o += "});\n";
    (*bytes)[static_cast<size_t>(b)] = static_cast<long>(o.size());
    if (!put_file(dir + "/g" + std::to_string(b) + ".js", o)) *failed = 1;
  }
}

std::string meta_text(const SITE& site, int buckets, const std::vector<long>& records,
                      const std::vector<long>& grams) {
  std::string rest = "},\"parts\":[";
  for (size_t k = 0; k < site.parts.size(); k++) {
    rest += k ? ",\"" : "\"";
    const std::string& path = site.parts[k].path;
    if (path.empty())
      rest += "S:\\\\";
    else
      js_text(&rest, path.data(), path.size());
    rest += '"';
  }
  rest += "]});\n";
  std::string head =
      "tv(\"meta\",{\"buckets\":" + std::to_string(buckets) + ",\"bytes\":{\"records\":[";
  for (size_t k = 0; k < records.size(); k++) head += (k ? "," : "") + std::to_string(records[k]);
  head += "],\"grams\":[";
  for (size_t k = 0; k < grams.size(); k++) head += (k ? "," : "") + std::to_string(grams[k]);
  head += "],\"meta\":";
  // The file's own size is in it: grow the guess until it holds.
  size_t size = head.size() + rest.size();
  while (head.size() + rest.size() + std::to_string(size).size() != size)
    size = head.size() + rest.size() + std::to_string(size).size();
  return head + std::to_string(size) + rest;
}

} // namespace

bool write_search_data(const SITE& site, const std::string& top, int threads) {
  SEARCH_WRITE w;
  w.site = &site;
  w.dir = top + "/s";
  if (mkdir(w.dir.c_str(), 0755) != 0) {
    std::fprintf(stderr, "tavorn-fbd: %s: %s\n", w.dir.c_str(), std::strerror(errno));
    return false;
  }
  auto n = static_cast<long>(site.recs.size());
  w.files = (n + SEARCH_FILE_RECORDS - 1) / SEARCH_FILE_RECORDS;
  w.part_of.resize(site.recs.size());
  for (size_t k = 0; k < site.parts.size(); k++)
    std::fill_n(w.part_of.begin() + site.parts[k].first, site.parts[k].count, static_cast<int>(k));
  w.record_bytes.assign(static_cast<size_t>(w.files), 0);
  w.pairs.resize(static_cast<size_t>(threads));
  w.failed.assign(static_cast<size_t>(threads), 0);
  in_threads(threads, w.files, [&](int t, long from, long to) { write_records(&w, t, from, to); });

  // Buckets of a few thousand keys' lists each: a query reads one bucket a key.
  size_t keys = 0;
  for (const auto& v : w.pairs) keys += v.size();
  int buckets = 16;
  while (buckets < 4096 && static_cast<size_t>(buckets) * 4096 < keys) buckets *= 2;
  // The pairs into bucket order, each bucket's keys sorted and each key's files ascending.
  std::vector<size_t> start(static_cast<size_t>(buckets) + 1, 0);
  for (const auto& v : w.pairs)
    for (uint64_t p : v) start[key_hash(static_cast<uint32_t>(p >> 32)) % buckets + 1]++;
  for (int b = 0; b < buckets; b++)
    start[static_cast<size_t>(b) + 1] += start[static_cast<size_t>(b)];
  std::vector<uint64_t> pairs(start.back());
  std::vector<size_t> at(start.begin(), start.end() - 1);
  for (auto& v : w.pairs) {
    for (uint64_t p : v) pairs[at[key_hash(static_cast<uint32_t>(p >> 32)) % buckets]++] = p;
    v = std::vector<uint64_t>();
  }
  std::vector<long> gram_bytes(static_cast<size_t>(buckets), 0);
  std::vector<char> failed(static_cast<size_t>(threads), 0);
  in_threads(threads, buckets, [&](int t, long from, long to) {
    for (long b = from; b < to; b++)
      std::sort(pairs.begin() + static_cast<long>(start[static_cast<size_t>(b)]),
                pairs.begin() + static_cast<long>(start[static_cast<size_t>(b) + 1]));
    write_buckets(w.dir, pairs, start, static_cast<int>(from), static_cast<int>(to), &gram_bytes,
                  &failed[static_cast<size_t>(t)]);
  });
  bool ok = std::none_of(w.failed.begin(), w.failed.end(), [](char f) { return f; }) &&
            std::none_of(failed.begin(), failed.end(), [](char f) { return f; });
  return put_file(w.dir + "/meta.js", meta_text(site, buckets, w.record_bytes, gram_bytes)) && ok;
}
