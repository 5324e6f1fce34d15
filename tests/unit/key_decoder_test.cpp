// The terminal input decoder: byte sequences of each terminal type to PC keyboard words, the
// timing of Esc against Alt, mouse reports, and resistance to arbitrary input.
#include "platform/key_decoder.h"
#include "platform/terminal_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<TermInput> feed(KeyDecoder* d, const std::string& bytes) {
  std::vector<TermInput> out;
  key_decoder_feed(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &out);
  return out;
}

std::vector<TermInput> quiet(KeyDecoder* d, int ms) {
  std::vector<TermInput> out;
  key_decoder_elapse(d, ms, &out);
  return out;
}

// The keyboard words the bytes give when they arrive together and nothing follows them.
std::vector<uint16_t> words_of(const std::string& bytes, bool linux_console = false) {
  KeyDecoder d;
  d.linux_console = linux_console;
  std::vector<TermInput> all = feed(&d, bytes);
  for (const TermInput& t : quiet(&d, 100)) all.push_back(t);
  std::vector<uint16_t> words;
  for (const TermInput& t : all) words.push_back(t.is_mouse ? 0xFFFF : t.word);
  return words;
}

struct KeyCase {
  const char* term; // the terminal type that sends this form
  std::string bytes;
  uint16_t word;
};

const std::string E = "\x1b";

const KeyCase key_cases[] = {
    // Function keys, plain and with Shift, Ctrl, Alt (and Ctrl+Shift, which the PC gives as Ctrl).
    {"xterm-256color", E + "OP", 0x3B00},
    {"xterm-256color", E + "OS", 0x3E00},
    {"xterm-256color", E + "[15~", 0x3F00},
    {"xterm-256color", E + "[21~", 0x4400},
    {"xterm-256color", E + "[1;2P", 0x5400},
    {"xterm-256color", E + "[1;5Q", 0x5F00},
    {"xterm-256color", E + "[1;3R", 0x6A00},
    {"xterm-256color", E + "[1;6S", 0x6100},
    {"xterm-256color", E + "[15;2~", 0x5800},
    {"xterm-256color", E + "[17;5~", 0x6300},
    {"xterm-256color", E + "[21;3~", 0x7100},
    {"xterm-256color", E + "[20;6~", 0x6600},
    {"tmux-256color", E + "OQ", 0x3C00},
    {"tmux-256color", E + "[18;2~", 0x5A00},
    {"tmux-256color", E + "[19;5~", 0x6500},
    {"tmux-256color", E + "[1;3P", 0x6800},
    {"screen-256color", E + "[11~", 0x3B00},
    {"screen-256color", E + "[12~", 0x3C00},
    {"screen-256color", E + "[13~", 0x3D00},
    {"screen-256color", E + "[14~", 0x3E00},
    {"screen-256color", E + "[14;2~", 0x5700},
    {"screen-256color", E + "[11;5~", 0x5E00},
    {"screen-256color", E + "[12;3~", 0x6900},
    {"screen-256color", E + "O2P", 0x5400},
    {"linux", E + "[[A", 0x3B00},
    {"linux", E + "[[E", 0x3F00},
    {"linux", E + "[25~", 0x5600},
    {"linux", E + "[34~", 0x5D00},
    {"rxvt", E + "[11^", 0x5E00},
    {"rxvt", E + "[13$", 0x5600},
    // Alt+F1 and Alt+F2 as Esc and the key, which some terminals send.
    {"rxvt", E + E + "[11~", 0x6800},
    {"screen-256color", E + E + "[12~", 0x6900},
    {"xterm-256color", E + E + "OP", 0x6800},
    {"xterm-256color", E + E + "OQ", 0x6900},
    {"linux", E + E + "[[A", 0x6800},
    {"linux", E + E + "[[B", 0x6900},
    // Editing and cursor keys in both cursor modes, with modifiers.
    {"xterm-256color", E + "[A", 0x4800},
    {"xterm-256color", E + "OA", 0x4800},
    {"xterm-256color", E + "[B", 0x5000},
    {"xterm-256color", E + "OC", 0x4D00},
    {"xterm-256color", E + "OD", 0x4B00},
    {"xterm-256color", E + "[1;5D", 0x7300},
    {"xterm-256color", E + "[1;5C", 0x7400},
    {"xterm-256color", E + "[1;5A", 0x8D00},
    {"xterm-256color", E + "[1;3B", 0xA000},
    {"xterm-256color", E + "[1;2A", 0x4800},
    {"xterm-256color", E + "OH", 0x4700},
    {"xterm-256color", E + "OF", 0x4F00},
    {"xterm-256color", E + "[H", 0x4700},
    {"xterm-256color", E + "[F", 0x4F00},
    {"xterm-256color", E + "[1;5H", 0x7700},
    {"xterm-256color", E + "[1;5F", 0x7500},
    {"xterm-256color", E + "[2~", 0x5200},
    {"xterm-256color", E + "[3~", 0x5300},
    {"xterm-256color", E + "[5~", 0x4900},
    {"xterm-256color", E + "[6~", 0x5100},
    {"xterm-256color", E + "[5;5~", 0x8400},
    {"xterm-256color", E + "[6;5~", 0x7600},
    {"xterm-256color", E + "[3;5~", 0x9300},
    {"xterm-256color", E + "[2;3~", 0xA200},
    {"tmux-256color", E + "[1~", 0x4700},
    {"tmux-256color", E + "[4~", 0x4F00},
    {"screen-256color", E + "[1~", 0x4700},
    {"screen-256color", E + "[4~", 0x4F00},
    {"rxvt", E + "[7~", 0x4700},
    {"rxvt", E + "[8~", 0x4F00},
    {"rxvt", E + "Od", 0x7300},
    // Tab, Shift+Tab, Enter, Backspace and control characters.
    {"xterm-256color", "\t", 0x0F09},
    {"xterm-256color", E + "[Z", 0x0F00},
    {"xterm-256color", "\r", 0x1C0D},
    {"xterm-256color", E + "OM", 0x1C0D},
    {"xterm-256color", "\x7f", 0x0E08},
    {"screen-256color", "\x08", 0x0E08},
    {"xterm-256color", "\x03", 0x2E03},
    {"xterm-256color", "\x01", 0x1E01},
    {"xterm-256color", "\x1a", 0x2C1A},
    {"xterm-256color", "\x11", 0x1011},
    // Characters with their US-layout scan codes.
    {"xterm-256color", "a", 0x1E61},
    {"xterm-256color", "Z", 0x2C5A},
    {"xterm-256color", "1", 0x0231},
    {"xterm-256color", "0", 0x0B30},
    {"xterm-256color", " ", 0x3920},
    {"xterm-256color", "-", 0x0C2D},
    {"xterm-256color", "+", 0x0D2B},
    {"xterm-256color", "*", 0x092A},
    {"xterm-256color", ".", 0x342E},
    {"xterm-256color", "?", 0x353F},
    // Alt with a letter, Esc with a digit (Alt+1 .. Alt+0 stand for F1 .. F10).
    {"xterm-256color", E + "x", 0x2D00},
    {"xterm-256color", E + "F", 0x2100},
    {"xterm-256color", E + "1", 0x3B00},
    {"xterm-256color", E + "5", 0x3F00},
    {"xterm-256color", E + "9", 0x4300},
    {"xterm-256color", E + "0", 0x4400},
    {"xterm-256color", E, 0x011B},
    // Cyrillic typed as UTF-8: the code page 866 byte and the Russian layout's scan code.
    {"xterm-256color", "я", 0x2CEF},
    {"xterm-256color", "а", 0x21A0},
    {"xterm-256color", "Ё", 0x29F0},
    {"xterm-256color", "ё", 0x29F1},
    {"xterm-256color", "Й", 0x1089},
    {"xterm-256color", "ю", 0x34EE},
    {"xterm-256color", E + "я", 0x2C00},
};

TEST(KeyDecoder, EveryFormGivesThePcKeyboardWord) {
  for (const KeyCase& c : key_cases) {
    SCOPED_TRACE(std::string(c.term) + " sends " + testing::PrintToString(c.bytes));
    EXPECT_EQ(words_of(c.bytes, std::string(c.term) == "linux"), std::vector<uint16_t>{c.word});
  }
}

TEST(KeyDecoder, LinuxConsoleShiftF1AndF2) {
  EXPECT_EQ(words_of(E + "[23~", true), std::vector<uint16_t>{0x5400});
  EXPECT_EQ(words_of(E + "[24~", true), std::vector<uint16_t>{0x5500});
  EXPECT_EQ(words_of(E + "[23~"), std::vector<uint16_t>{0x8500}); // F11 elsewhere
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  const std::string unknown[] = {
      E + "[?1;2c",
      E + "[99~",
      E + "[1;5X",
      E + "]11;rgb:0000/0000/0000\x07",
      E + "]10;x" + E + "\\",
      E + "P1$r0m" + E + "\\",
      E + "[>0;95;0c",
      E + "[2J",
      E + "[<66;10;5M", // the sideways wheel
      E + "[<65;10;5m", // a wheel has no release
      E + "[<128;3;3M", // button 8

      "\xf0\x9f\x98\x80",
      "\xe2\x82\xac",
      "\xff",
      "\x80",
  };
  for (const std::string& u : unknown) {
    SCOPED_TRACE(testing::PrintToString(u));
    EXPECT_EQ(words_of(u + "k"), std::vector<uint16_t>{0x256B});
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsStillDecode) {
  KeyDecoder d;
  EXPECT_TRUE(feed(&d, E + "[1").empty());
  EXPECT_TRUE(quiet(&d, 10).empty());
  EXPECT_TRUE(feed(&d, ";5").empty());
  auto out = feed(&d, "Dq");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].word, 0x7300);
  EXPECT_EQ(out[1].word, 0x1071);
  EXPECT_TRUE(feed(&d, "\xd1").empty()); // the first half of я
  out = feed(&d, "\x8f");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x2CEF);
}

// A terminal of an 8-bit set sends each Cyrillic letter as one byte of that set: the same PC
// keyboard words as the letter in UTF-8, Alt with it too; a byte code page 866 has no character for
// is dropped.
TEST(KeyDecoder, EightBitSetsGiveTheSameWordsAsUtf8) {
  struct Case {
    const char* set;
    std::string bytes;
    std::vector<uint16_t> words;
  } cases[] = {
      {"KOI8-R", "\xc1\xf1\xa3\xb3", {0x21A0, 0x2C9F, 0x29F1, 0x29F0}}, // а Я ё Ё
      {"KOI8-R", E + "\xc1", {0x2100}},                                 // Alt+а
      {"KOI8-R", "\x9bx", {0x2D78}}, // ⌡: code page 866 has no such character
      {"CP1251", "\xe0\xdf", {0x21A0, 0x2C9F}},
      {"ISO-8859-5", "\xd0\x85\xcf", {0x21A0, 0x2C9F}}, // 85h is a C1 control there
      {"IBM866", "\xa0\x9f", {0x21A0, 0x2C9F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    KeyDecoder d;
    ASSERT_TRUE(term_input_set(c.set, d.high));
    d.eight_bit = true;
    std::vector<TermInput> all = feed(&d, c.bytes);
    for (const TermInput& t : quiet(&d, 100)) all.push_back(t);
    std::vector<uint16_t> words;
    for (const TermInput& t : all) words.push_back(t.word);
    EXPECT_EQ(c.words, words);
  }
}

TEST(KeyDecoder, LoneEscAfterQuietAltWhenTogether) {
  KeyDecoder d;
  EXPECT_TRUE(feed(&d, E).empty());
  EXPECT_EQ(key_decoder_due_ms(&d), ESC_QUIET_MS);
  EXPECT_TRUE(quiet(&d, 24).empty());
  EXPECT_EQ(key_decoder_due_ms(&d), 1);
  auto out = quiet(&d, 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x011B);
  EXPECT_EQ(key_decoder_due_ms(&d), -1);

  // Esc and a letter within the quiet time are Alt with the letter.
  feed(&d, E);
  quiet(&d, 10);
  out = feed(&d, "d");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x2000);

  // The same letter after the quiet time is Esc, then the letter.
  feed(&d, E);
  out = quiet(&d, 30);
  auto more = feed(&d, "d");
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(out[0].word, 0x011B);
  EXPECT_EQ(more[0].word, 0x2064);

  // Esc with a digit within the quiet time is a function key.
  feed(&d, E);
  quiet(&d, 5);
  out = feed(&d, "3");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x3D00);

  // Esc followed at once by F1 or F2 is Alt+F1 or Alt+F2; after the quiet time, Esc and the key.
  for (auto [key, alt, plain] : {std::tuple{"OP", 0x6800, 0x3B00}, {"[12~", 0x6900, 0x3C00}}) {
    feed(&d, E);
    quiet(&d, 10);
    out = feed(&d, E + key);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].word, alt) << key;
    feed(&d, E);
    out = quiet(&d, 30);
    more = feed(&d, E + key);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(out[0].word, 0x011B);
    EXPECT_EQ(more[0].word, plain) << key;
  }
}

TEST(KeyDecoder, TwoEscsInOneReadAreTwoEscsAtOnce) {
  KeyDecoder d;
  for (const std::string& read : {E + E, "x" + E + E, E + E + E + E}) {
    SCOPED_TRACE(read.size());
    std::vector<uint16_t> words;
    for (const TermInput& t : feed(&d, read)) words.push_back(t.word);
    size_t escs = read.size() - (read[0] == 'x');
    EXPECT_EQ(std::count(words.begin(), words.end(), 0x011B), static_cast<long>(escs));
    EXPECT_EQ(key_decoder_due_ms(&d), -1); // nothing left waiting for the quiet time
  }
  // Alt with a sequence in one read is still Alt with the key.
  auto out = feed(&d, E + E + "[A");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x9800);
  // An Esc read on its own and another after it wait as a lone Esc does.
  EXPECT_TRUE(feed(&d, E).empty());
  EXPECT_TRUE(feed(&d, E).empty());
  EXPECT_EQ(key_decoder_due_ms(&d), ESC_QUIET_MS);
}

TEST(KeyDecoder, UnfinishedSequencesAfterQuiet) {
  EXPECT_EQ(words_of(E + "["), std::vector<uint16_t>{0x1A00}); // Alt+[
  EXPECT_EQ(words_of(E + "O"), std::vector<uint16_t>{0x1800}); // Alt+O
  EXPECT_EQ(words_of(E + E), (std::vector<uint16_t>{0x011B, 0x011B}));
  EXPECT_TRUE(words_of(E + "[1;").empty());
  EXPECT_TRUE(words_of(E + "]0;title").empty());
  EXPECT_TRUE(words_of("\xd1").empty());
  EXPECT_EQ(words_of(E + "\r"), std::vector<uint16_t>{0x1C00});
  EXPECT_EQ(words_of(E + "\x01"), (std::vector<uint16_t>{0x011B, 0x1E01}));
}

TEST(KeyDecoder, OverlongSequenceIsDroppedAsItComes) {
  KeyDecoder d;
  feed(&d, E + "[");
  for (int i = 0; i < 50; i++) EXPECT_TRUE(feed(&d, "1;2;3;4;5;6;7;8;9;").empty());
  auto out = feed(&d, "Ab");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].word, 0x3062);
  EXPECT_LT(d.pending.size(), 100u);
}

struct MouseCase {
  std::string bytes;
  MouseAction action;
  int button, row, col;
};

TEST(KeyDecoder, MouseReports) {
  const MouseCase cases[] = {
      {E + "[<0;1;1M", MouseAction::press, 0, 0, 0},
      {E + "[<2;80;25M", MouseAction::press, 2, 24, 79},
      {E + "[<1;10;3M", MouseAction::press, 1, 2, 9},
      {E + "[<0;10;3m", MouseAction::release, 0, 2, 9},
      {E + "[<32;12;4M", MouseAction::motion, 0, 3, 11},
      {E + "[<34;12;4M", MouseAction::motion, 2, 3, 11},
      {E + "[<35;12;4M", MouseAction::motion, -1, 3, 11},
      {E + "[<16;5;5M", MouseAction::press, 0, 4, 4}, // with Ctrl
      {E + "[<0;200;100M", MouseAction::press, 0, 99, 199},
      {E + "[M !!", MouseAction::press, 0, 0, 0},
      {E + "[M\"+%", MouseAction::press, 2, 4, 10},
      {E + "[M#+%", MouseAction::release, -1, 4, 10},
      {E + "[M@+%", MouseAction::motion, 0, 4, 10},
      // The wheel, one report a notch, with Ctrl (16) as well; off the grid too.
      {E + "[<64;3;3M", MouseAction::wheel_up, -1, 2, 2},
      {E + "[<65;10;5M", MouseAction::wheel_down, -1, 4, 9},
      {E + "[<81;10;5M", MouseAction::wheel_down, -1, 4, 9},
      {E + "[<64;95;28M", MouseAction::wheel_up, -1, 27, 94},
      {E + "[M`+%", MouseAction::wheel_up, -1, 4, 10},
      {E + "[Ma+%", MouseAction::wheel_down, -1, 4, 10},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder d;
    auto out = feed(&d, c.bytes);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0].is_mouse);
    EXPECT_EQ(out[0].mouse.action, c.action);
    EXPECT_EQ(out[0].mouse.button, c.button);
    EXPECT_EQ(out[0].mouse.row, c.row);
    EXPECT_EQ(out[0].mouse.col, c.col);
  }
}

// Arbitrary bytes in arbitrary chunks with arbitrary pauses: nothing crashes, the pending
// buffer stays small, every word is a real one, and a key typed afterwards comes through.
TEST(KeyDecoder, SurvivesRandomBytes) {
  std::mt19937 rng(20240503);
  const std::string alphabet = "\x1b[O;<M0123456789~mABCDPQRSZ\x07\\]\xd0\xd1\x8f\xe2\x94\x80";
  for (int round = 0; round < 2000; round++) {
    KeyDecoder d;
    d.linux_console = round % 2;
    std::vector<TermInput> out;
    for (int chunk = 0; chunk < 20; chunk++) {
      std::string bytes;
      int len = static_cast<int>(rng() % 12);
      for (int i = 0; i < len; i++)
        bytes += rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
      key_decoder_feed(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       &out);
      key_decoder_elapse(&d, static_cast<int>(rng() % 30), &out);
      ASSERT_LT(d.pending.size(), 700u);
    }
    for (const TermInput& t : out) {
      if (t.is_mouse) {
        EXPECT_GE(t.mouse.button, -1);
        EXPECT_LE(t.mouse.button, 2);
      } else {
        EXPECT_NE(t.word, 0);
      }
    }
    out.clear();
    key_decoder_elapse(&d, 100, &out);
    out.clear();
    auto last = feed(&d, "k");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].word, 0x256B);
  }
}

} // namespace
