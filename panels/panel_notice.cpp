// The three-line notice shown in a BASE table in place of the box-and-disk area, when the table
// is empty or the bar is on a part. Its lines are kept offset by a constant and turned back here.
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "screen/video.h"
#include "screen/windows.h"

#include <array>

namespace {

constexpr unsigned char NOTICE_K = 0x3C;

// Stored form: every byte moved up by NOTICE_K. Only text whose bytes stay below 100h after the
// move turns back unchanged, so anything else fails to compile.
template <size_t N> struct Stored {
  std::array<unsigned char, N - 1> bytes{};
  consteval Stored(const char (&plain)[N]) {
    for (size_t i = 0; i + 1 < N; i++) {
      unsigned c = static_cast<unsigned char>(plain[i]);
      if (c + NOTICE_K > 0xFF) throw "notice text out of range";
      bytes[i] = static_cast<unsigned char>(c + NOTICE_K);
    }
  }
};

constexpr Stored NOTICE_1("This is the catalog of diskettes");
constexpr Stored NOTICE_2("Alt+F1/F2 for a drive,");
constexpr Stored NOTICE_3("F5 to copy files, F7 to make a part.");
static_assert(NOTICE_1.bytes.size() == 32 && NOTICE_2.bytes.size() == 22 &&
              NOTICE_3.bytes.size() == 36);

template <size_t N> void turn_back(const Stored<N>& stored, char* out) {
  for (size_t i = 0; i < stored.bytes.size(); i++) {
    unsigned char b = stored.bytes[i];
    out[i] = static_cast<char>(b < NOTICE_K ? b + NOTICE_K : b - NOTICE_K);
  }
  out[stored.bytes.size()] = '\0';
}

} // namespace

void draw_recl(int nt) {
  int xb = inf[nt].xb;
  fill_window(rows - 5, xb + 1, rows - 3, xb + 37, ' ', COLOR_PLAIN);
  char line[40];
  turn_back(NOTICE_1, line);
  write_string_center(rows - 5, xb, xb + 39, line, COLOR_PLAIN);
  turn_back(NOTICE_2, line);
  write_string_center(rows - 4, xb, xb + 39, line, COLOR_PLAIN);
  turn_back(NOTICE_3, line);
  write_string_center(rows - 3, xb, xb + 39, line, COLOR_PLAIN);
}
