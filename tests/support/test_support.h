// Shared test fixtures: a temporary working folder (the catalog lives in the current directory)
// and golden screen comparison against tests/golden/NAME.txt.
#pragma once

#include "base/cp866.h"
#include "platform/memory_console.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

// Makes a fresh folder, changes into it, and removes it afterwards.
struct TempDir {
  std::filesystem::path old, path;
  TempDir() {
    old = std::filesystem::current_path();
    char tmpl[] = "/tmp/tavorn-test-XXXXXX";
    path = mkdtemp(tmpl);
    std::filesystem::current_path(path);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(path);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::string read_file(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares a screen dump with tests/golden/NAME.txt; TAVORN_UPDATE_GOLDEN=1 rewrites it.
inline void expect_golden_text(const std::string& name, const std::string& got) {
  std::string path = std::string(TAVORN_GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("TAVORN_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << got;
    return;
  }
  std::string want = read_file(path);
  ASSERT_FALSE(want.empty()) << "no golden screen " << path
                             << " (run with TAVORN_UPDATE_GOLDEN=1 to write it)";
  EXPECT_EQ(want, got) << "screen differs from " << path;
}

// The in-memory screen as it is now.
inline void expect_golden(const std::string& name) {
  expect_golden_text(name, memcon_dump());
}

// Row y of a dump's attribute letters (the rows after the blank line).
inline std::string dump_attr_row(const std::string& dump, int y) {
  size_t at = dump.find("\n\n") + 2;
  for (int i = 0; i < y; i++) at = dump.find('\n', at) + 1;
  return dump.substr(at, dump.find('\n', at) - at);
}

// Row y of a dump's text, UTF-8.
inline std::string dump_text_row(const std::string& dump, int y) {
  size_t at = 0;
  for (int i = 0; i < y; i++) at = dump.find('\n', at) + 1;
  return dump.substr(at, dump.find('\n', at) - at);
}

// Copies text into a blank-padded field of width n (cut at n).
inline void put_field(char* field, int n, const std::string& text) {
  std::memset(field, ' ', static_cast<size_t>(n));
  std::memcpy(field, text.data(), text.size() < size_t(n) ? text.size() : size_t(n));
}

// n cells of row y from column x of the in-memory screen, as UTF-8.
inline std::string cells(int y, int x, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += cp866_to_utf8(memcon_char(y, x + i));
  return s;
}

// Every cell a letter in attribute 1Bh, so that any change a test did not expect shows.
inline void fill_with_pattern() {
  for (int y = 0; y < SCREEN_ROWS; y++)
    for (int x = 0; x < SCREEN_COLS; x++) {
      vid_mem[(y * SCREEN_COLS + x) * 2] = static_cast<unsigned char>('a' + (x + y) % 26);
      vid_mem[(y * SCREEN_COLS + x) * 2 + 1] = 0x1B;
    }
}
