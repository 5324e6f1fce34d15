// The Find window as a screen piece: Tab, Shift+Tab, Up and Down round its fields and buttons,
// what Enter and Esc answer from each, and the mouse on its buttons and fields.
#include "platform/memory_console.h"
#include "screen/find_window.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "test_support.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, TAB = 0x0F09, SHIFT_TAB = 0x0F00, UP = 0x4800,
                   DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00, F1 = 0x3B00;
// Where the window puts things: fields from column 42 on rows 7 and 8, buttons on row 10
// (" Find " over columns 31 to 36, " Cancel " over 38 to 45).
constexpr int MASK_ROW = 7, TEXT_ROW = 8, BUTTON_ROW = 10, FIND_COL = 33, CANCEL_COL = 41;

struct FindWindow : ::testing::Test {
  char mask[13], text[FIND_TEXT_LEN + 1];
  void SetUp() override {
    memcon_install();
    inmouse_reset();
    rows = 24;
    std::memcpy(mask, "*.*         ", 13);
    std::memset(text, ' ', FIND_TEXT_LEN);
    text[FIND_TEXT_LEN] = 0;
  }
  int run() {
    WINDW ws;
    draw_find(&ws);
    int r = get_find(&ws, mask, text);
    clear_msg(&ws);
    return r;
  }
};

TEST_F(FindWindow, KeysGoRoundTheFieldsAndButtons) {
  struct Case {
    std::vector<uint16_t> keys;
    int result;
    const char* mask;
    const char* text;
  } cases[] = {
      {{ENTER}, 1, "*.*", ""},                           // Enter in the mask searches
      {{'a', ENTER}, 1, "a*.*", ""},                     // typing goes in at the cursor
      {{TAB, 'b', ENTER}, 1, "*.*", "b"},                // Enter in the text searches
      {{TAB, TAB, ENTER}, 1, "*.*", ""},                 // " Find "
      {{TAB, TAB, TAB, ENTER}, 0, "*.*", ""},            // " Cancel "
      {{TAB, TAB, TAB, TAB, 'c', ENTER}, 1, "c*.*", ""}, // round to the mask again
      {{SHIFT_TAB, ENTER}, 0, "*.*", ""},                // back from the mask: " Cancel "
      {{SHIFT_TAB, SHIFT_TAB, SHIFT_TAB, 'd', ENTER}, 1, "*.*", "d"},
      {{DOWN, DOWN, ENTER}, 1, "*.*", ""},        // the row, on " Find "
      {{DOWN, DOWN, RIGHT, ENTER}, 0, "*.*", ""}, // then " Cancel "
      {{UP, LEFT, ENTER}, 0, "*.*", ""},          // up from the mask: the row
      {{UP, UP, 'e', ENTER}, 1, "*.*", "e"},
      {{UP, 'x', F1, ENTER}, 1, "*.*", ""}, // the row takes no characters
      {{TAB, 'f', ESC}, 0, "*.*", "f"},     // Esc leaves what was typed
  };
  for (const Case& c : cases) {
    SetUp();
    for (uint16_t k : c.keys) memcon_key(k);
    EXPECT_EQ(run(), c.result) << c.mask << " " << c.text;
    EXPECT_EQ(std::string(mask, 12), (c.mask + std::string(12, ' ')).substr(0, 12));
    EXPECT_EQ(std::string(text, FIND_TEXT_LEN),
              (c.text + std::string(FIND_TEXT_LEN, ' ')).substr(0, FIND_TEXT_LEN));
    EXPECT_FALSE(memcon_cursor_visible());
    EXPECT_EQ(memcon_keys_left(), 0);
  }
}

TEST_F(FindWindow, TheTextFieldTakesSixtyCharactersAndScrollsWithTheCursor) {
  std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWX"; // 60
  memcon_key(TAB);
  for (char c : typed + "YZ") memcon_key(static_cast<uint16_t>(static_cast<unsigned char>(c)));
  memcon_snap();
  memcon_key(ENTER);
  EXPECT_EQ(1, run());
  EXPECT_EQ(typed.substr(0, 59) + "Z",
            std::string(text, FIND_TEXT_LEN)); // the last one overwritten
  // The field's 20 columns show the end of the text; the window is no wider than before.
  const std::string& shown = memcon_snaps().back();
  EXPECT_NE(dump_text_row(shown, TEXT_ROW).find(typed.substr(40, 19) + "Z"), std::string::npos)
      << shown;
  EXPECT_EQ(std::string::npos, dump_text_row(shown, TEXT_ROW).find("abc")) << shown;
}

TEST_F(FindWindow, TheFocusShowsAsTheCursorOrTheHighlightedButton) {
  memcon_key(TAB);
  memcon_snap();
  memcon_key(TAB);
  memcon_snap();
  memcon_key(ESC);
  run();
  ASSERT_EQ(memcon_snaps().size(), 2u);
  EXPECT_EQ(dump_attr_row(memcon_snaps()[0], BUTTON_ROW).substr(31, 15), std::string(15, 'w'));
  EXPECT_EQ(dump_attr_row(memcon_snaps()[1], BUTTON_ROW).substr(31, 15),
            "cccccc" + std::string(9, 'w'));
  EXPECT_EQ(dump_attr_row(memcon_snaps()[1], MASK_ROW).substr(42, 12), std::string(12, 'c'));
}

// As in the field with buttons, the button where the mouse is let go answers; let go on a field's
// line the field takes the focus; anywhere else the window is left.
TEST_F(FindWindow, TheMouseAnswersWhereItIsLetGo) {
  memcon_mouse(1, BUTTON_ROW, CANCEL_COL);
  memcon_mouse(0, BUTTON_ROW, CANCEL_COL);
  EXPECT_EQ(run(), 0);
  memcon_mouse(2, BUTTON_ROW, CANCEL_COL);
  memcon_mouse(0, BUTTON_ROW, FIND_COL); // pressed on one, let go on the other
  EXPECT_EQ(run(), 1);
  memcon_mouse(1, 12, 30); // below the frame
  memcon_mouse(0, 12, 30);
  EXPECT_EQ(run(), 0);

  memcon_mouse(1, TEXT_ROW, 20); // on the text's line, left of the field
  memcon_mouse(0, TEXT_ROW, 20);
  for (uint16_t k : {F1, F1, static_cast<uint16_t>('g'), ENTER}) memcon_key(k); // F1: no-ops
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text[0], 'g');
  EXPECT_EQ(mask[0], '*');
  EXPECT_EQ(memcon_picture(), 0);
}

TEST_F(FindWindow, APressOverAButtonShowsTheTick) {
  WINDW ws;
  draw_find(&ws);
  memcon_mouse(1, BUTTON_ROW, FIND_COL); // held until the script runs out
  EXPECT_THROW(get_find(&ws, mask, text), memcon_starved);
  EXPECT_EQ(memcon_picture(), 1);
  EXPECT_EQ(memcon_attr(BUTTON_ROW, FIND_COL), 0x30);
  clear_msg(&ws);
}

TEST_F(FindWindow, NothingFoundIsAWarningAnsweredWithOk) {
  std::string before = memcon_dump();
  memcon_snap();
  memcon_key(ENTER);
  warn_nothing_found();
  ASSERT_EQ(memcon_snaps().size(), 1u);
  const std::string& w = memcon_snaps()[0];
  EXPECT_NE(dump_text_row(w, 6).find(" Warning "), std::string::npos);
  EXPECT_NE(dump_text_row(w, 7).find("Nothing found"), std::string::npos);
  EXPECT_NE(dump_text_row(w, 8).find(" Ok "), std::string::npos);
  EXPECT_EQ(dump_attr_row(w, 7).substr(30, 20), std::string(20, 'r'));
  EXPECT_EQ(memcon_dump(), before);
}

} // namespace
