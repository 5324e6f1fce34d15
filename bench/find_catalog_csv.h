// The catalog of the Find benchmarks, as CSV for tavorn-fbd load: parts at the root, each with
// its ".." and 998 items, notes of every kind of length (a third blank), boxes and disks as a
// collection has them; in a million records 50 items are named DOOM.EXE and 100 notes hold
// "Tax 1994".
#pragma once

#include <cstdio>
#include <string>

constexpr long FIND_NAME_EVERY = 20000;
constexpr long FIND_TEXT_EVERY = 10000;

inline void write_find_csv(const std::string& path, long n) {
  constexpr int ITEMS_PER_PART = 998;
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  const char* notes[] = {"",
                         "Setup disk %ld of the office suite, copied from the original",
                         "taxes and letters %ld",
                         "",
                         "Games collection, volume %ld, needs EGA",
                         "backup %ld",
                         ""};
  long written = 0;
  for (long p = 0; written < n; p++) {
    std::fprintf(f, ",P%05ld,,part,1994-05-03,14:36:00,0,,,0,\n", p);
    if (++written < n) std::fprintf(f, "\\P%05ld,..,,part,1994-05-03,14:36:00,0,,,0,\n", p);
    written++;
    for (long i = 0; i < ITEMS_PER_PART && written < n; i++, written++) {
      char note[96];
      if (written % FIND_TEXT_EVERY == 7)
        std::snprintf(note, sizeof note, "Tax 1994 return, box %ld", p % 100);
      else
        std::snprintf(note, sizeof note, notes[written % 7], i);
      if (written % FIND_NAME_EVERY == 3)
        std::fprintf(
            f, "\\P%05ld,DOOM,EXE,file,1993-12-10,10:00:00,2394113,BOX%02ld,D%03ld,1,\"%s\"\n", p,
            p % 100, i % 1000, note);
      else
        std::fprintf(f,
                     "\\P%05ld,F%07ld,DAT,file,1994-05-03,14:37:52,%ld,BOX%02ld,D%03ld,1,\"%s\"\n",
                     p, i, i * 37, p % 100, i % 1000, note);
    }
  }
  std::fclose(f);
}
