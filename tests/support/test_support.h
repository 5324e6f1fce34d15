// Shared test fixtures: a temporary working folder (the catalog lives in the current directory)
// and golden screen comparison against tests/golden/NAME.txt.
#pragma once

#include "platform/console.h"

#include <cstdlib>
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

// Compares the in-memory screen with tests/golden/NAME.txt; TAVORN_UPDATE_GOLDEN=1 rewrites it.
inline void expect_golden(const std::string& name) {
  std::string path = std::string(TAVORN_GOLDEN_DIR) + "/" + name + ".txt";
  std::string got = memcon_dump();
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
