// Work shared among a few threads: a range of n pieces cut into one run for each thread.
#pragma once

#include <algorithm>
#include <thread>
#include <vector>

// The threads the site is made with: what the machine has, at most 12.
inline int tool_threads() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 12u));
}

// Calls work(t, from, to) in `threads` threads, thread t taking pieces [from, to) of n.
template <typename F> void in_threads(int threads, long n, F work) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++) {
    long from = n * t / threads, to = n * (t + 1) / threads;
    pool.emplace_back([=] { work(t, from, to); });
  }
  for (std::thread& th : pool) th.join();
}
