// Timing for the benchmarks: a piece of work run many times, its median and its fastest run
// printed on one line.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs run() `runs` times; prints and returns the median in milliseconds.
template <typename F> double measure(const char* what, int runs, F run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; i++) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  double m = median(ms);
  std::printf("%-58s median %8.3f ms  min %8.3f ms  (%d runs)\n", what, m,
              *std::min_element(ms.begin(), ms.end()), runs);
  return m;
}
