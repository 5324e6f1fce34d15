// Archives made in the test by the archivers users had: a folder of files with chosen dates,
// archived by zip, arj, arc, lha, 7z, gcab, Python's zipfile and tarfile, and RAR 1.5-4.x and 5
// written by rar_writer.py beside this file; and what lsar (of unar) lists in them, for comparing
// the program's listing with another reader's.
#pragma once

#include "diskette/archive_listing.h"
#include "fat_images.h"
#include "test_support.h"

#include <algorithm>
#include <string>
#include <vector>

// The files archived: name, bytes, modification time (even seconds, as DOS keeps them).
struct SOURCE_FILE {
  const char* name;
  long bytes;
  const char* when;
};
inline const std::vector<SOURCE_FILE>& source_files() {
  static const std::vector<SOURCE_FILE> files = {
      {"README.TXT", 1200, "1995-06-07 12:34:56"},
      {"SETUP.EXE", 30000, "1994-01-02 03:04:06"},
      {"DATA/LEVEL1.DAT", 5000, "1993-11-12 13:14:16"},
  };
  return files;
}

// Makes folder/src holding the source files; returns the folder's path.
inline std::string make_sources(const std::string& folder) {
  std::string src = folder + "/src";
  shell("rm -rf " + shq(src) + " && mkdir -p " + shq(src + "/DATA"));
  for (const SOURCE_FILE& f : source_files()) {
    std::string path = src + "/" + f.name;
    std::string text;
    for (long i = 0; i < f.bytes; i++)
      text.push_back(static_cast<char>('A' + (i * 7 + i / 13) % 26));
    std::ofstream(path, std::ios::binary) << text;
    shell("touch -d " + shq(f.when) + " " + shq(path));
  }
  shell("touch -d '1993-11-12 13:14:16' " + shq(src + "/DATA"));
  return src;
}

// Runs cmd in folder src (a shell command line), quietly.
inline void in_folder(const std::string& src, const std::string& cmd) {
  shell("cd " + shq(src) + " && (" + cmd + ") >/dev/null 2>&1");
}

// The command line, run in the source folder, that writes a RAR archive of stored members
// (version "4" for 1.5-4.x, "5" or "5 --unix-time") holding names (files and directories).
inline std::string rar_command(const std::string& version, const std::string& archive,
                               const std::string& names) {
  return "python3 " + shq(std::string(TAVORN_TEST_SUPPORT_DIR) + "/rar_writer.py") + " " + version +
         " " + shq(archive) + " " + names;
}

// What lsar takes the file for ("RAR", "RAR 5") and whether every member passes its check.
inline std::string lsar_format(const std::string& file) {
  return shell_output("lsar -j " + shq(file) +
                      " | python3 -c 'import json,sys; print(json.load(sys.stdin)"
                      "[\"lsarFormatName\"], end=\"\")'");
}
inline bool lsar_tests_sound(const std::string& file) {
  return shell_status("lsar -t " + shq(file) + " >/dev/null 2>&1") == 0;
}

// One member as both readers give it: "NAME size YYYY-MM-DD HH:MM:SS" or "NAME/ dir".
inline std::string member_line(const ARCHIVE_MEMBER& m) {
  if (m.dir) return m.name + "/ dir";
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", (m.date >> 9) + 1980,
                (m.date >> 5) & 15, m.date & 31, m.time >> 11, (m.time >> 5) & 63,
                (m.time & 31) * 2);
  return m.name + " " + std::to_string(m.size) + " " + when;
}

inline std::vector<std::string> listing_lines(const ARCHIVE_LISTING& l) {
  std::vector<std::string> v;
  for (const ARCHIVE_MEMBER& m : l.members) v.push_back(member_line(m));
  std::sort(v.begin(), v.end());
  return v;
}

// What lsar -j lists in the file, in member_line's form, sorted.
inline std::vector<std::string> lsar_lines(const std::string& file) {
  std::string out =
      shell_output("lsar -j " + shq(file) +
                   " | python3 -c 'import json,sys\n"
                   "for e in json.load(sys.stdin)[\"lsarContents\"]:\n"
                   "  n=e[\"XADFileName\"].rstrip(\"/\")\n"
                   "  if e.get(\"XADIsDirectory\"): print(n+\"/ dir\"); continue\n"
                   "  print(n, e.get(\"XADFileSize\", 0), e[\"XADLastModificationDate\"][:19])'");
  std::vector<std::string> v;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    if (end > at) v.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  std::sort(v.begin(), v.end());
  return v;
}

inline ARCHIVE_LISTING listed(const std::string& file, bool deep = false) {
  ARCHIVE_LISTING l;
  EXPECT_EQ(archive_list(read_file(file), deep, &l), 1) << file;
  return l;
}
