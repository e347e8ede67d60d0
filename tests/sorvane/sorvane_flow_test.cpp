// Sorvane's whole flow on the scripted terminal: the banner, the two menus with their answers out
// of range and their rounding, the summary's closing line, and the exit.
#include "sorvane_flow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sorvane {
namespace {

using namespace flow_testing;

// --- the banner ---

TEST(SorvaneBanner, ShowsSorvanesLinesOnARedScreenWithARedBorder) {
  // With no keys in the script the program stops at its first wait for a key, so the last screen
  // is the banner exactly as it was first drawn.
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds("");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 11, 34, 45), "   SORVANE  ");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 13, 32, 47), "   Version 2.0  ");
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 22, 24, 55),
            "   Press SpaceBar to continue   ");
  // The box has its sides in columns 12 and 67, with 54 columns between them. That is why the
  // notice rows below are read from column 13 to column 66 and compared with 54 blanks.
  EXPECT_EQ(sorvane.row(5), boxTop(12, 54));
  EXPECT_EQ(sorvane.row(19), boxBottom(12, 54));
  // The maker's notice stands inside the box, on rows 16 and 18.
  EXPECT_NE(test_support::rowText(sorvane.screen(), 16, 13, 66), blanks(54));
  EXPECT_NE(test_support::rowText(sorvane.screen(), 18, 13, 66), blanks(54));
  for (int row = 1; row <= 25; ++row) expectColours(sorvane.screen(), row, 1, 80, 14, 4);
  EXPECT_EQ(sorvane.screen().border, 4);
}

// Two runs are needed. The first shows that other keys leave the banner standing, the second that
// a space still works after such keys, so they are thrown away and do not block it.
TEST(SorvaneBanner, OnlyTheSpaceBarGoesOnToTheMainMenu) {
  Sorvane sorvane;
  sorvane.run.terminal.type("x\r");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.run.terminal.press(console::keys::kDown);
  sorvane.runUntilTheScriptEnds("");
  EXPECT_FALSE(showsMainMenu(sorvane.screen()));
  EXPECT_EQ(test_support::rowText(sorvane.screen(), 11, 34, 45), "   SORVANE  ");

  Sorvane spaced;
  spaced.run.terminal.type("x\r");
  spaced.run.terminal.press(console::keys::kEscape);
  spaced.runUntilTheScriptEnds(" ");
  // An empty queue shows that the keys before the space were taken by the banner. Had one been
  // left over, the main menu would have read it as part of its answer.
  EXPECT_EQ(spaced.run.terminal.keysLeft(), 0U);
  EXPECT_TRUE(showsMainMenu(spaced.screen()));
}

// --- the main menu ---

TEST(SorvaneMainMenu, StandsInItsRedBoxOnAScreenClearedInYellowOnBlack) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kBanner);
  const Frame& menu = sorvane.screen();
  EXPECT_EQ(sorvane.row(6), boxTop(26, 28));
  for (int row = 7; row <= 16; ++row) {
    // These three rows carry text and are compared below; the other rows of the box must hold
    // nothing between its two sides.
    if (row == 10 || row == 12 || row == 15) continue;
    EXPECT_EQ(sorvane.row(row), menuRow()) << row;
  }
  EXPECT_EQ(sorvane.row(10), menuRow(28, "1- Enter New Customer Data"));
  EXPECT_EQ(sorvane.row(12), menuRow(28, "2- Retrieve Customer Data"));
  EXPECT_EQ(sorvane.row(15), menuRow(32, "Enter selection:"));
  EXPECT_EQ(sorvane.row(17), boxBottom(26, 28));
  for (int row = 6; row <= 17; ++row) {
    // The box takes columns 26 to 55: 28 inside and one for each side. Red must stop exactly
    // there, so the columns to the left and right are checked for the black background.
    expectColours(menu, row, 26, 55, 14, 4);
    expectColours(menu, row, 1, 25, 14, 0);
    expectColours(menu, row, 56, 80, 14, 0);
  }
  for (int row : {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(sorvane.row(row), "") << row;
    expectColours(menu, row, 1, 80, 14, 0);
  }
  EXPECT_EQ(menu.border, 0);
  EXPECT_EQ(menu.cursorRow, 15);
  // The prompt starts in column 32 and is 16 characters long, so the next free column is 32 + 16 =
  // 48.
  EXPECT_EQ(menu.cursorColumn, 48);  // right after the prompt: no question mark
}

// The range is tested before the answer is rounded. 0.9 would round to 1, and 2.4 and 2.0001 to 2,
// yet all three are refused. An empty answer is refused as well.
TEST(SorvaneMainMenu, AnAnswerOutsideOneToTwoDrawsTheMenuAgainOverItself) {
  for (const char* answer : {"0", "3", "-1", "", "0.9", "2.4", "2.0001"}) {
    SCOPED_TRACE(std::string("answer \"") + answer + "\"");
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kBanner + answer + "\r");
    ASSERT_GE(sorvane.waits().size(), 2U);
    // The box drawn again blanks the answer: the screen is the menu as it was first shown.
    expectSameScreen(sorvane.screen(), sorvane.first(showsMainMenu));
    EXPECT_EQ(sorvane.run.binding.fileOpenNames().size(), 0U);
  }
}

TEST(SorvaneMainMenu, IsNotClearedWhenDrawnAgainSoAnAnswerRunningPastTheBoxKeepsItsTail) {
  Sorvane sorvane;
  // Thirteen digits from column 48: the box blanks columns 48 to 54, its side stands in column
  // 55, and columns 56 to 60 keep what was typed there.
  sorvane.runUntilTheScriptEnds(kBanner + "0000000000000\r");
  // Thirteen zeros read as 0, which is out of range, so what is checked here is the second drawing
  // of the menu and not the first.
  EXPECT_TRUE(showsMainMenu(sorvane.screen()));
  EXPECT_EQ(sorvane.row(15),
            placed({{26, "\u2551"}, {32, "Enter selection:"}, {55, "\u2551"}, {56, "00000"}}));
  EXPECT_EQ(sorvane.screen().cursorRow, 15);
  EXPECT_EQ(sorvane.screen().cursorColumn, 48);
}

// 1.5 goes to 2 whether halves go up or to the even number, so this range cannot tell the two
// rules apart. The analysis menu's 2.5 does.
TEST(SorvaneMainMenu, RoundsAnAnswerInsideItsRangeToTheNearestWholeNumber) {
  struct Case {
    const char* answer;
    bool newCustomer;  // otherwise the retrieval
  };
  for (const Case& c : {Case{"1", true}, Case{"1.4", true}, Case{"1.49", true}, Case{"1.5", false},
                        Case{"1.6", false}, Case{"2", false}}) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kBanner + c.answer + "\r");
    if (c.newCustomer) {
      EXPECT_TRUE(showsTitle(sorvane.screen(), 30, "General Information"));
      EXPECT_EQ(sorvane.row(5), placed({{20, "Today's Date (MM/DD/YY):"}}));
    } else {
      EXPECT_TRUE(asksFileName(sorvane.screen()));
    }
    // Taken at once: the menu was shown once only.
    EXPECT_EQ(sorvane.framesThat(showsMainMenu),
              static_cast<int>(std::string(c.answer).size()) + 1);
  }
}

// --- from the summary to the analysis menu ---

TEST(SorvaneSummary, WaitsForEnterAloneUnderItsClosingLine) {
  Sorvane sorvane;
  sorvane.run.terminal.type(kEnteredAnalysis + "x y");
  sorvane.run.terminal.press(console::keys::kEscape);
  sorvane.run.terminal.press(console::keys::kUp);
  sorvane.run.terminal.press(console::keys::kTab);
  sorvane.runUntilTheScriptEnds("");
  EXPECT_EQ(sorvane.run.terminal.keysLeft(), 0U);
  EXPECT_TRUE(showsTitle(sorvane.screen(), 35, "Summary Analysis"));
  EXPECT_EQ(sorvane.row(24), placed({{25, "Press ENTER for Analysis Menu"}}));
  expectColours(sorvane.screen(), 24, 25, 53, 14, 4);
  EXPECT_EQ(sorvane.screen().border, 0);
  // Nothing changed while the six other keys were read and thrown away.
  const std::vector<Frame>& waits = sorvane.waits();
  // Six keys give six waits, and the wait after the last key makes seven. This must be an ASSERT:
  // with fewer waits the unsigned subtraction below would wrap round and the loop would miss the
  // frames it is meant to compare.
  ASSERT_GE(waits.size(), 7U);
  for (std::size_t i = waits.size() - 7; i < waits.size(); ++i)
    EXPECT_TRUE(waits[i] == waits.back()) << i;

  Sorvane entered;
  // The "x" before ENTER must be dropped, not kept as the start of an answer to the next menu.
  entered.runUntilTheScriptEnds(kEnteredAnalysis + "x" + kToTheAnalysisMenu);
  EXPECT_TRUE(showsAnalysisMenu(entered.screen()));
}

// --- the analysis menu ---

TEST(SorvaneAnalysisMenu, StandsAloneInItsRedBoxOnAClearedScreen) {
  Sorvane sorvane;
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu);
  const Frame& menu = sorvane.screen();
  EXPECT_EQ(sorvane.row(6), boxTop(26, 28));
  const std::vector<std::pair<int, std::string>> rows = {
      {8, menuRow(28, "1- Print Complete Analysis")},
      {10, menuRow(28, "2- Save Customer Data")},
      {12, menuRow(28, "3- Another Analysis")},
      {14, menuRow(28, "4- Exit Program")},
      {16, menuRow(32, "Enter selection:")}};
  // Each row starts out expected as empty between the sides and is replaced only if the table
  // lists it, so stray text on a row between two choices fails too.
  for (int row = 7; row <= 16; ++row) {
    std::string expected = menuRow();
    for (const auto& [at, text] : rows) {
      if (at == row) expected = text;
    }
    EXPECT_EQ(sorvane.row(row), expected) << row;
    expectColours(menu, row, 26, 55, 14, 4);
  }
  EXPECT_EQ(sorvane.row(17), boxBottom(26, 28));
  for (int row : {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(sorvane.row(row), "") << row;  // nothing of the summary is left
    expectColours(menu, row, 1, 80, 14, 0);
  }
  EXPECT_EQ(menu.border, 0);
  EXPECT_EQ(menu.cursorRow, 16);
  EXPECT_EQ(menu.cursorColumn, 48);
}

TEST(SorvaneAnalysisMenu, AnAnswerOutsideOneToFourClearsTheScreenAndDrawsTheMenuAgain) {
  for (const char* answer : {"5", "0", "-3", "", "0.5", "4.6"}) {
    SCOPED_TRACE(std::string("answer \"") + answer + "\"");
    Sorvane sorvane;
    sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + answer + "\r");
    // The first frame showing the menu was taken before any of the answer was typed, so matching
    // it also means that the typed characters are gone.
    expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
    EXPECT_EQ(sorvane.run.binding.printerOpens(), 0);
  }
  // An answer running past the box is cleared with the rest of the screen.
  Sorvane sorvane;
  // The leading zeros do not count: this reads as 5 and is refused. Its tail passes the box's
  // right side in column 55. The main menu would leave that tail standing, but here row 16 must
  // end at the box.
  sorvane.runUntilTheScriptEnds(kEnteredAnalysis + kToTheAnalysisMenu + "00000000000005\r");
  EXPECT_EQ(sorvane.row(16), menuRow(32, "Enter selection:"));
  expectSameScreen(sorvane.screen(), sorvane.first(showsAnalysisMenu));
}

// Halves go to the even neighbour: 1.5 to 2, 2.5 to 2 and 3.5 to 4. The telling case is 2.5, which
// would reach the main menu as 3 if halves were rounded up.
TEST(SorvaneAnalysisMenu, RoundsAnAnswerInsideItsRangeHalvesToTheEvenOne) {
  enum class Next { PrinterNumber, FileName, MainMenu, End };
  struct Case {
    const char* answer;
    Next next;
  };
  for (const Case& c : {Case{"1", Next::PrinterNumber}, Case{"1.4", Next::PrinterNumber},
                        Case{"1.5", Next::FileName}, Case{"2", Next::FileName},
                        Case{"2.5", Next::FileName}, Case{"2.6", Next::MainMenu},
                        Case{"3", Next::MainMenu}, Case{"3.5", Next::End}, Case{"4", Next::End}}) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    Sorvane sorvane;
    const std::optional<ProgramEnd> end =
        sorvane.runOn(kEnteredAnalysis + kToTheAnalysisMenu + c.answer + "\r");
    // Only choice 4 ends the program. After the others it is still waiting for a key when the
    // script runs out, and there is no end to return.
    EXPECT_EQ(end.has_value(), c.next == Next::End);
    switch (c.next) {
      case Next::PrinterNumber:
        EXPECT_TRUE(asksPrinterNumber(sorvane.screen()));
        break;
      case Next::FileName:
        EXPECT_TRUE(asksFileName(sorvane.screen()));
        break;
      case Next::MainMenu:
        expectSameScreen(sorvane.screen(), sorvane.first(showsMainMenu));
        break;
      case Next::End:
        // The EXPECT above lets the test run on after a failure, so this ASSERT is what keeps an
        // empty optional from being dereferenced.
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status, 0);
        // Row 8 held the menu's first choice, so an empty row shows that the menu was wiped before
        // the program ended.
        EXPECT_EQ(sorvane.row(8), "");
        break;
    }
  }
}

// --- the end ---

TEST(SorvaneExit, LeavesAClearedBrightWhiteOnBlackScreenWithABlackBorder) {
  // The exit is reached in three ways: at once, after a copy on printer 1 with "n" at "Another
  // Copy", and after saving KEEP on A:. The last two come back to the analysis menu, where "4" is
  // typed.
  for (const std::string& before : std::vector<std::string>{"", "1\r1\r\rn", "2\rKEEP\rA:\r"}) {
    SCOPED_TRACE("before the exit: " + before);
    Sorvane sorvane;
    const std::optional<ProgramEnd> end =
        sorvane.runOn(kEnteredAnalysis + kToTheAnalysisMenu + before + "4\r");
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(sorvane.run.terminal.keysLeft(), 0U);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(test_support::rowText(sorvane.screen(), row), blanks(80)) << row;
      // The menus write in colour 14. Here even the blank cells must have 15 on 0, so clearing the
      // text without changing the colours would fail.
      expectColours(sorvane.screen(), row, 1, 80, 15, 0);
    }
    EXPECT_EQ(sorvane.screen().border, 0);
    // These are the colours the console would use for its next write, which the cells on the
    // screen do not show.
    EXPECT_EQ(sorvane.run.console.foreground(), 15);
    EXPECT_EQ(sorvane.run.console.background(), 0);
    // This matters most after the save and the copy, which have opened a file and a printer:
    // neither may still be open at the exit.
    EXPECT_FALSE(sorvane.run.binding.fileIsOpen());
    EXPECT_FALSE(sorvane.run.binding.printerIsOpen());
  }
}

}  // namespace
}  // namespace sorvane
