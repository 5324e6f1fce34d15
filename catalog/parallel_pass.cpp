// The pass in runs: run k covers slots [k * n / runs, (k + 1) * n / runs). A catalog of fewer
// than 65,536 records is one run read in the calling thread, where threads would cost more
// than they save.
#include "catalog/parallel_pass.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

constexpr long BLOCK = 1024; // records a read: 175 KB, which stays in the processor's cache
constexpr long SMALL = 65536;
constexpr int MOST_RUNS = 16;

void read_run(CAT_FILE* f, int part, long from, long to, RUN_SINK take, void* ctx,
              std::atomic<int>* failed) {
  auto* block = static_cast<unsigned char*>(std::malloc(BLOCK * REC_LEN));
  if (!block) {
    failed->store(1);
    return;
  }
  for (long at = from; at < to && !failed->load(std::memory_order_relaxed);) {
    long got = read_slots(f, at, std::min(BLOCK, to - at), block);
    if (got <= 0) {
      failed->store(1);
      break;
    }
    take(ctx, part, block, at, got);
    at += got;
  }
  std::free(block);
}

} // namespace

// The processors this process may run on (fewer than the machine's under taskset or a
// container's set of them).
int processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

int pass_runs(const CAT_FILE* f) {
  if (f->nslots < SMALL) return 1;
  return std::clamp(processors(), 1, MOST_RUNS);
}

int pass_in_runs(CAT_FILE* f, int runs, RUN_SINK take, void* ctx) {
  std::atomic<int> failed{0};
  long n = f->nslots;
  if (runs <= 1) {
    read_run(f, 0, 0, n, take, ctx, &failed);
    return !failed.load();
  }
  std::vector<std::thread> threads;
  for (int k = 0; k < runs; k++)
    threads.emplace_back(read_run, f, k, n * k / runs, n * (k + 1) / runs, take, ctx, &failed);
  for (std::thread& t : threads) t.join();
  return !failed.load();
}
