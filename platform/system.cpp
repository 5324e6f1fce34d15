// The clock (real, or fixed by tests), pauses that present the screen first, and the tone,
// which a terminal can only give as its bell.
#include "platform/system.h"
#include "platform/console.h"
#include "platform/console_backend.h"

#include <chrono>
#include <ctime>
#include <thread>

void console_tone();

namespace {
bool fixed = false;
DOS_DATE_TIME fixed_at{};
int tones = 0;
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

void pause_ms(int ms) {
  console_present();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void tone(int, int ms) {
  tones++;
  console_tone();
  if (!fixed) pause_ms(ms);
}

void clock_set(const DOS_DATE_TIME& at) {
  fixed = true;
  fixed_at = at;
}

void clock_set_hundredths(long h) {
  if (!fixed) clock_set({1994, 5, 3, 14, 0, 0, 0});
  fixed_at.minute = static_cast<int>(h / 6000);
  fixed_at.second = static_cast<int>(h / 100 % 60);
  fixed_at.hundred = static_cast<int>(h % 100);
}

void clock_real() {
  fixed = false;
}

int tones_sounded() {
  return tones;
}
