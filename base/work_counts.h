// Work counted so that the tests and benchmarks can bound what an operation costs. Counting is
// built in only with the TAVORN_COUNT_WORK option (the test builds turn it on), so that the
// program's inner loops carry no counter otherwise.
#pragma once

#include <cstdint>

struct WORK_COUNTS {
  // Elements searched and words moved by the slot sets, and places probed by the key tables.
  uint64_t index_steps;
  // Bytes of records read through mapped windows, which the system's count of bytes read
  // (/proc/self/io) leaves out.
  uint64_t mapped_bytes;
  // Times an image or device has been opened.
  uint64_t drive_opens;
};

#ifdef TAVORN_COUNT_WORK
constexpr bool work_counted = true;
extern WORK_COUNTS work_counts;
#define COUNT_WORK(field, n) (work_counts.field += (n))
// The counts so far (all 0 in a build that does not count).
inline const WORK_COUNTS& counted_work() {
  return work_counts;
}
#else
constexpr bool work_counted = false;
#define COUNT_WORK(field, n) ((void)0)
inline const WORK_COUNTS& counted_work() {
  static const WORK_COUNTS none{};
  return none;
}
#endif
