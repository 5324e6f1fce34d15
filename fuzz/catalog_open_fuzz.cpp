// The catalog opened and indexed from any bytes: each record's key looked up, its part read
// through the index, every record scanned, and a record stored, found and deleted again, as
// the program does with a catalog that may be damaged or made by another hand.
#include "catalog/catalog_file.h"
#include "fuzz/fuzz_support.h"

#include <cstring>
#include <string>

namespace {

// A path as the catalog compares paths: up to its first blank.
std::string path_key(const char* path) {
  std::string s(path, 79);
  return s.substr(0, s.find(' '));
}

void read_part(const FILE_ZAP& rec) {
  PART_SCAN w;
  part_open(&w, fcfbd, rec.path);
  FILE_ZAP got;
  for (int n = 0; n < 4096 && part_next(&w, &got); n++)
    if (path_key(got.path) != path_key(rec.path)) __builtin_trap();
}

void look_up(const FILE_ZAP& rec) {
  FILE_ZAP key = rec, found;
  if (find(fcfbd, &found, &key, lbuff) && found.deleted == '*') __builtin_trap();
}

void store_and_take_back(FILE_ZAP rec) {
  rec.deleted = ' ';
  FILE_ZAP scratch, key = rec;
  if (!insert(fcfbd, &scratch, &rec, lbuff)) return;
  if (!find(fcfbd, &scratch, &key, lbuff)) __builtin_trap();
  delete_rec(fcfbd, &scratch, lbuff);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = input_file(data, size);
  fcfbd = openf(path.c_str());
  if (fcfbd < 0) return 0;
  long slots = catalog_slots(fcfbd);
  for (long s = 0; s < slots && s < 8; s++) {
    FILE_ZAP rec;
    std::memcpy(&rec, data + s * 175, 175);
    decrypt(reinterpret_cast<char*>(&rec), 175);
    look_up(rec);
    read_part(rec);
    if (s == 0) store_and_take_back(rec);
  }
  CAT_SCAN scan;
  scan_open(&scan, fcfbd);
  FILE_ZAP rec;
  long n = 0;
  while (scan_next(&scan, &rec)) n++;
  bool failed = scan.failed;
  scan_close(&scan);
  if (!failed && n != catalog_slots(fcfbd)) __builtin_trap();
  closef(fcfbd);
  return 0;
}
