// Windows' long file names: the pieces (13 UCS-2 characters each, last piece first) that lie
// before an 8.3 entry, gathered as a directory is walked and given to the entry they belong to
// when their checksum matches its name. Pieces out of order, cut short or with another
// checksum (orphans left by a DOS program) are dropped.
#pragma once

#include <cstdint>

constexpr int LONG_NAME_PIECES = 20; // 20 x 13 = 260 characters, past the 255 Windows allows

struct LONG_NAME_RUN {
  uint16_t chars[LONG_NAME_PIECES * 13];
  unsigned char sum;
  int pieces; // in the run that was started, 0 for none
  int next;   // the piece number expected next; 0 when the run is whole
};

void long_name_reset(LONG_NAME_RUN* r);
// A piece entry (32 bytes) read in its turn.
void long_name_piece(LONG_NAME_RUN* r, const unsigned char* entry);
// The long name of the 8.3 entry that follows the run, in code page 866 ('_' for a character
// it lacks), NUL-terminated in out (256): 1, or 0 when the run does not belong to it. The run
// is reset either way.
int long_name_for(LONG_NAME_RUN* r, const unsigned char* entry, char* out);
