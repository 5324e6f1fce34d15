// Running the catalog tool as users run it, from a test in its temporary folder: its exit status
// and what it wrote to standard output and standard error.
#pragma once

#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#ifdef TAVORN_FBD_BIN

struct RUN {
  int status;
  std::string out, err;
};

inline RUN run_fbd(const std::string& args) {
  std::string cmd = std::string(TAVORN_FBD_BIN) + " " + args + " >fbd.out 2>fbd.err";
  int st = std::system(cmd.c_str());
  RUN r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file("fbd.out"), read_file("fbd.err")};
  std::filesystem::remove("fbd.out");
  std::filesystem::remove("fbd.err");
  return r;
}

#endif
