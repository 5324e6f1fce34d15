// The clock: the system's local time, or a time a test fixed.
#include "base/clock.h"
#include "base/clock_fixed.h"

#include <chrono>
#include <ctime>

namespace {
bool fixed = false;
// Where a fixed clock starts when only its place within the hour is given.
DOS_DATE_TIME fixed_at{1994, 5, 3, 14, 0, 0, 0};
} // namespace

void dos_date_time(DOS_DATE_TIME* now) {
  if (fixed) {
    *now = fixed_at;
    return;
  }
  using namespace std::chrono;
  auto t = system_clock::now();
  std::time_t secs = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  long ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
  *now = {
      local.tm_year + 1900, local.tm_mon + 1,         local.tm_mday, local.tm_hour, local.tm_min,
      local.tm_sec,         static_cast<int>(ms / 10)};
}

long clock_hundredths() {
  DOS_DATE_TIME t;
  dos_date_time(&t);
  return t.minute * 6000L + t.second * 100L + t.hundred;
}

void clock_fix(const DOS_DATE_TIME* at) {
  fixed = at != nullptr;
  if (at) fixed_at = *at;
}

void clock_fix_hundredths(long h) {
  if (!fixed) clock_fix(&fixed_at);
  fixed_at.minute = static_cast<int>(h / 6000);
  fixed_at.second = static_cast<int>(h / 100 % 60);
  fixed_at.hundred = static_cast<int>(h % 100);
}
