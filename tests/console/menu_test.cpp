// Menus: which entry an answer selects, and a menu drawn, asked and drawn again.
#include "console/menu.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

// --- the entry an answer selects ---

struct MenuCase {
  // The number typed at the question, not necessarily whole and possibly outside the menu.
  float answer;
  // The entry's number counted from 1, or empty when the answer is refused.
  std::optional<int> selection;
};

TEST(MenuSelection, RangeAndHalvesToEven) {
  const MenuCase cases[] = {
      {1.0F, 1},
      {1.4F, 1},
      {1.5F, 2},
      {2.5F, 2},
      {2.5001F, 3},
      {3.0F, 3},
      {3.5F, 4},
      {4.0F, 4},
      {0.9F, std::nullopt},
      {4.1F, std::nullopt},
      {0.0F, std::nullopt},
      {-1.0F, std::nullopt},
      {0.5F, std::nullopt},
      {4.0000005F, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menuSelection(c.answer, 4), c.selection) << "answer " << c.answer;
  }
}

// The upper end follows the number of entries: 2.0001 and 2.4 are refused here although they round
// to 2, and the same 2.4 would pass in a menu of four.
TEST(MenuSelection, TwoEntriesTakeAnswersFromOneToTwoOnly) {
  const MenuCase cases[] = {
      {1.0F, 1},
      {1.49F, 1},
      {1.5F, 2},
      {2.0F, 2},
      {2.0001F, std::nullopt},
      {2.4F, std::nullopt},
      {3.0F, std::nullopt},
      {0.9F, std::nullopt},
      {-2.0F, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menuSelection(c.answer, 2), c.selection) << "answer " << c.answer;
  }
}

// --- the layout check beside each menu ---

struct LayoutCase {
  const char* what;
  int boxTop;
  int boxBottom;
  std::vector<MenuEntry> entries;
  int selectionRow;
  bool fits;
};

// The refused cases mostly change one thing in a layout that fits. Entries must go down the screen
// strictly between the two border rows, while the question may stand inside the box or below it,
// as long as its row is on the screen and holds no entry.
TEST(MenuLayout, FitsOnlyWithItsEntriesInsideTheBoxAndTheQuestionOnAFreeRow) {
  const LayoutCase cases[] = {
      {"entries inside, the question under the box", 9, 19, {{11, "1"}, {17, "2"}}, 21, true},
      {"the question inside the box under the entries", 6, 17, {{10, "1"}, {12, "2"}}, 15, true},
      {"an entry on the box's bottom border", 9, 17, {{11, "1"}, {17, "2"}}, 21, false},
      {"an entry on the box's top border", 9, 19, {{9, "1"}, {11, "2"}}, 21, false},
      {"entries going up", 9, 19, {{13, "1"}, {11, "2"}}, 21, false},
      {"the question on an entry's row", 6, 17, {{10, "1"}, {12, "2"}}, 12, false},
      {"the question under the screen", 9, 19, {{11, "1"}}, kRows + 1, false},
      {"the box past the screen's last row", 9, kRows + 1, {{11, "1"}}, 21, false},
      {"no entries", 9, 19, {}, 21, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Menu menu{.boxTop = c.boxTop,
                    .boxBottom = c.boxBottom,
                    .entries = c.entries,
                    .selectionRow = c.selectionRow};
    EXPECT_EQ(menuFits(menu), c.fits);
  }
}

// Comparisons with NaN are false, so a check that refuses only what is below 1 or above 4 would
// let it through to the rounding.
TEST(MenuSelection, NotANumberSelectsNothing) {
  EXPECT_EQ(menuSelection(std::numeric_limits<float>::quiet_NaN(), 4), std::nullopt);
}

// --- a menu on the screen ---

constexpr MenuEntry kEntries[] = {{8, "1- First"}, {10, "2- Second"}, {12, "3- Third"}};

class MenuTest : public ::testing::Test {
 protected:
  std::string row(int r) const { return trimmedRow(console, r); }

  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in the reverse one.
  ScriptedTerminal terminal;
  Console console{terminal};
};

TEST_F(MenuTest, DrawnOverItselfKeepsTheScreenAroundTheBoxAndBlanksTheRefusedAnswer) {
  const Menu menu{.boxTop = 6,
                  .boxBottom = 15,
                  .entries = kEntries,
                  .selectionRow = 14,
                  .boxColours = kYellowOnRed};
  // The surroundings get background 0, so that the box's background 4 shows exactly how far the
  // drawing reached.
  console.setColours(14, 0, 0);
  console.clearScreen();
  console.placeCursor(2, 3);
  console.writeText("kept");
  // 7 is beyond the three entries, so the menu is drawn and asked a second time before 3 is
  // accepted.
  terminal.type("7\r3\r");
  EXPECT_EQ(askMenuSelection(console, menu), 3);
  EXPECT_EQ(terminal.keysLeft(), 0U);
  EXPECT_EQ(row(2), "  kept");
  EXPECT_EQ(row(6), "                         \u2554" + repeated("\u2550", 28) + "\u2557");
  EXPECT_EQ(row(7), placed({{26, "\u2551"}, {55, "\u2551"}}));
  EXPECT_EQ(row(8), placed({{26, "\u2551"}, {28, "1- First"}, {55, "\u2551"}}));
  EXPECT_EQ(row(10), placed({{26, "\u2551"}, {28, "2- Second"}, {55, "\u2551"}}));
  EXPECT_EQ(row(12), placed({{26, "\u2551"}, {28, "3- Third"}, {55, "\u2551"}}));
  // The second answer, typed after the box was drawn again over the first.
  EXPECT_EQ(row(14), placed({{26, "\u2551"}, {32, "Enter selection:3"}, {55, "\u2551"}}));
  EXPECT_EQ(row(15), "                         \u255a" + repeated("\u2550", 28) + "\u255d");
  // The box covers columns 26 to 55. The columns left of it must keep the background they had
  // before the menu.
  for (int r = 6; r <= 15; ++r) {
    expectColours(console.frame(), r, 26, 55, 14, 4);
    expectColours(console.frame(), r, 1, 25, 14, 0);
  }
  // The box's colours stay the console's current ones after the answer.
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 4);
}

TEST_F(MenuTest, ClearedBeforeEachDrawingInItsScreenColours) {
  const Menu menu{.boxTop = 6,
                  .boxBottom = 15,
                  .entries = kEntries,
                  .selectionRow = 14,
                  .boxColours = kYellowOnRed,
                  .screen = MenuScreen::ClearedBeforeEachDrawing,
                  .screenColours = kYellowOnBlackBlackBorder};
  // These differ from the menu's screen colours in foreground, background and border, so leaving
  // any of them in place would show below.
  console.setColours(7, 1, 1);
  console.clearScreen();
  console.placeCursor(2, 3);
  console.writeText("gone");
  terminal.recordWaits();
  // The question takes columns 32 to 47, so thirteen zeros reach column 60, over the border at 55.
  // They make sixteen waits with the first Return, the 2 and the last Return.
  terminal.type("0000000000000\r2\r");
  EXPECT_EQ(askMenuSelection(console, menu), 2);
  // The long refused answer ran past the box; the cleared screen took it away.
  ASSERT_EQ(terminal.framesAtWaits().size(), 16U);
  // Frame 13, counted from 0, was taken while waiting for the first Return, with the zeros still
  // on the row; frame 14 is the first wait after the redrawing.
  EXPECT_EQ(trimmedRow(terminal.framesAtWaits()[13], 14),
            placed({{26, "\u2551"}, {32, "Enter selection:0000000000000"}}));
  EXPECT_EQ(trimmedRow(terminal.framesAtWaits()[14], 14),
            placed({{26, "\u2551"}, {32, "Enter selection:"}, {55, "\u2551"}}));
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(14), placed({{26, "\u2551"}, {32, "Enter selection:2"}, {55, "\u2551"}}));
  expectColours(console.frame(), 2, 1, 80, 14, 0);
  expectColours(console.frame(), 14, 56, 80, 14, 0);
  EXPECT_EQ(console.border(), 0);
}

TEST_F(MenuTest, WithoutBoxColoursTheMenuIsDrawnInTheCurrentOnes) {
  const Menu menu{.boxTop = 6,
                  .boxBottom = 15,
                  .entries = kEntries,
                  .selectionRow = 14,
                  .boxColours = std::nullopt,
                  .screen = MenuScreen::ClearedBeforeEachDrawing};
  console.setColours(14, 0);
  terminal.type("1\r");
  EXPECT_EQ(askMenuSelection(console, menu), 1);
  EXPECT_EQ(row(8), placed({{26, "\u2551"}, {28, "1- First"}, {55, "\u2551"}}));
  // The check spans the full width, since box and surroundings must not differ in colour here.
  for (int r = 6; r <= 15; ++r) expectColours(console.frame(), r, 1, 80, 14, 0);
}

}  // namespace
}  // namespace console
