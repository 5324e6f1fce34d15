// The program's colours: every attribute byte it draws with, named for the letter that shows it
// in the golden screens (tests/golden/README.md): the background, then the letters' colour
// where it is not the usual one (the capital letters are the yellow ones).
#pragma once

constexpr unsigned char ATTR_DARK = 0x07;         // `.` the cleared screen, shadows, key numbers
constexpr unsigned char ATTR_DARK_WHITE = 0x0F;   // `H` the menu bar and pad items
constexpr unsigned char ATTR_DARK_YELLOW = 0x0E;  // `Y` a help page's highlights
constexpr unsigned char ATTR_BLUE = 0x1B;         // `b` panel text and frames
constexpr unsigned char ATTR_YELLOW = 0x1E;       // `y` selected items, headings, values
constexpr unsigned char ATTR_CYAN = 0x30;         // `c` cursor bar, chosen button, fields
constexpr unsigned char ATTR_CYAN_YELLOW = 0x3E;  // `C` the cursor bar on a selected item
constexpr unsigned char ATTR_CYAN_WHITE = 0x3F;   // `h` the pad item under the bar
constexpr unsigned char ATTR_WHITE = 0x70;        // `w` questions and prompts
constexpr unsigned char ATTR_WHITE_YELLOW = 0x7E; // `W` the highlighted word in a prompt
constexpr unsigned char ATTR_RED = 0x4F;          // `r` warnings and errors
