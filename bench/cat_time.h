// The yardstick of the catalog benchmarks: one run of `cat FILE > /dev/null`, started directly
// (no shell in the time), and the steady clock they measure with.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Milliseconds, or -1 when cat could not be run or failed.
inline double time_cat(const std::string& file) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  char* args[] = {const_cast<char*>("cat"), const_cast<char*>(file.c_str()), nullptr};
  auto t = Clock::now();
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, "cat", &fa, nullptr, args, environ) != 0) return -1;
  waitpid(pid, &status, 0);
  double ms = ms_since(t);
  posix_spawn_file_actions_destroy(&fa);
  return status == 0 ? ms : -1;
}
