// The terminal's bytes into keys and mouse reports: the input after its first two bytes cut
// into reads of lengths, with pauses between them, that those two bytes choose, as a terminal
// (or anything writing to it) sends them.
#include "platform/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  KeyDecoder d;
  d.linux_console = data[0] & 1;
  uint32_t cut = data[0] << 8 | data[1];
  std::vector<TermInput> out;
  for (size_t at = 2; at < size;) {
    cut = cut * 1103515245u + 12345u;
    size_t n = 1 + (cut >> 16) % 24;
    if (n > size - at) n = size - at;
    key_decoder_feed(&d, data + at, n, &out);
    at += n;
    int due = key_decoder_due_ms(&d);
    if (due < -1 || due > ESC_QUIET_MS) __builtin_trap();
    key_decoder_elapse(&d, static_cast<int>(cut >> 8) % (ESC_QUIET_MS + 5), &out);
    if (out.size() > 4096) out.clear();
  }
  key_decoder_elapse(&d, ESC_QUIET_MS, &out);
  // Once the quiet time has passed, nothing is still waiting for its end.
  if (key_decoder_due_ms(&d) != -1) __builtin_trap();
  return 0;
}
