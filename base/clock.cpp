// The clock: the system's local time, unless a clock of the tests was put in its place.
#include "base/clock.h"

#include <chrono>
#include <ctime>

namespace {

void system_time(DOS_DATE_TIME* now) {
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

void (*source)(DOS_DATE_TIME*) = system_time;

} // namespace

void clock_source(void (*read)(DOS_DATE_TIME* now)) {
  source = read ? read : system_time;
}

void dos_date_time(DOS_DATE_TIME* now) {
  source(now);
}

long clock_hundredths() {
  DOS_DATE_TIME t;
  dos_date_time(&t);
  return t.minute * 6000L + t.second * 100L + t.hundred;
}
