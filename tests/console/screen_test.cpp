// The Console grid and the screen operations: cursor rules, the text window, boxes, the banner.
#include "console/screen.h"

#include <gtest/gtest.h>

#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  std::string row(int r) const { return rowText(console, r); }
  // The characters of row `r` from column `from` to column `to`.
  std::string cols(int r, int from, int to) const { return rowText(console, r, from, to); }
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

  // The console works on this terminal by reference, so the terminal has to be declared first: it
  // is then built before the console and destroyed after it.
  ScriptedTerminal terminal;
  Console console{terminal};
};

TEST_F(ScreenTest, WritingPastColumn80ContinuesOnTheNextRow) {
  console.placeCursor(3, 78);
  console.writeText("ABCDE");
  EXPECT_EQ(cols(3, 78, 80), "ABC");
  EXPECT_EQ(cols(4, 1, 2), "DE");
  EXPECT_EQ(console.row(), 4);
  EXPECT_EQ(console.column(), 3);
}

// Filling column 80 and ending the line must together move down one row. If the full row moved the
// cursor to row 4 and the line end moved it again, the X would land on row 5.
TEST_F(ScreenTest, LineEndAfterFillingColumn80AddsNoEmptyRow) {
  console.placeCursor(3, 71);
  console.writeLine("0123456789");  // fills columns 71 to 80
  EXPECT_EQ(console.row(), 4);
  EXPECT_EQ(console.column(), 1);
  console.writeText("X");
  EXPECT_EQ(cols(4, 1, 1), "X");
}

// The window is rows 5 to 7, and setting it puts the cursor on row 5. The line end after "three"
// moves the window's rows up by one, so "one" is lost and row 7 is free for "four".
TEST_F(ScreenTest, ALineEndOnTheWindowsLastRowScrollsOnlyTheWindow) {
  console.placeCursor(1, 1);
  console.writeText("above the window");
  console.setTextWindow(5, 7);
  EXPECT_EQ(console.row(), 5);
  console.setColours(14, 1);
  console.writeLine("one");
  console.writeLine("two");
  console.writeLine("three");  // on row 7: scrolls
  console.writeText("four");
  EXPECT_EQ(row(1), "above the window" + blanks(64));
  EXPECT_EQ(cols(5, 1, 5), "two  ");
  EXPECT_EQ(cols(6, 1, 5), "three");
  EXPECT_EQ(cols(7, 1, 5), "four ");
  EXPECT_EQ(console.cell(7, 80).background, 1);  // the new row is blanked in the current colours
  EXPECT_EQ(console.row(), 7);
}

TEST_F(ScreenTest, AFormFeedOnTheScreenClearsTheWindowInsteadOfShowingAGlyph) {
  console.setColours(7, 1);
  console.placeCursor(10, 10);
  console.writeText("summary");
  // The form feed clears the window and puts the cursor on row 1, then the line end of writeLine
  // moves it on, which is why row 2 is expected.
  console.writeLine("\f");
  EXPECT_EQ(cols(10, 10, 16), "       ");
  EXPECT_EQ(console.cell(10, 10).background, 1);
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.column(), 1);
}

// The cursor goes to the window's first row, 8, and not to row 1. Row 13 lies just below the
// window and keeps background 0, and "keep" goes once the window is the whole screen.
TEST_F(ScreenTest, ClearScreenBlanksOnlyTheTextWindowInTheCurrentBackground) {
  console.placeCursor(1, 1);
  console.writeText("keep");
  console.placeCursor(10, 1);
  console.writeText("wipe");
  console.setTextWindow(8, 12);
  console.setColours(7, 1);
  console.placeCursor(11, 40);
  console.clearScreen();
  EXPECT_EQ(cols(1, 1, 4), "keep");
  EXPECT_EQ(cols(10, 1, 4), "    ");
  EXPECT_EQ(console.cell(10, 1).background, 1);
  EXPECT_EQ(console.cell(13, 1).background, 0);
  EXPECT_EQ(console.row(), 8);
  EXPECT_EQ(console.column(), 1);
  console.setTextWindow(1, 25);
  console.clearScreen();
  EXPECT_EQ(cols(1, 1, 4), "    ");
}

// From column 3, blanks fill columns 3 to 9 in the current colours. A second call for the column
// the cursor is already in writes nothing and doesn't end the line.
TEST_F(ScreenTest, TabToWritesBlanksUpToTheColumn) {
  console.setColours(14, 4);
  console.placeCursor(5, 3);
  console.tabTo(10);
  EXPECT_EQ(console.column(), 10);
  EXPECT_EQ(console.cell(5, 9).background, 4);
  EXPECT_EQ(console.cell(5, 10).background, 0);  // the cursor's own cell is not written
  console.tabTo(10);
  EXPECT_EQ(console.column(), 10);
  EXPECT_EQ(console.row(), 5);
}

// Eight letters leave the cursor in column 9, already past 6, so the tab goes to row 6 and writes
// blanks in columns 1 to 5. Row 5 stays as it was.
TEST_F(ScreenTest, TabToPastTheColumnEndsTheLineAndBlanksFromColumn1) {
  console.placeCursor(5, 1);
  console.writeText("ABCDEFGH");
  console.setColours(14, 4);
  console.tabTo(6);
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.column(), 6);
  EXPECT_EQ(console.cell(6, 1).background, 4);
  EXPECT_EQ(console.cell(6, 5).background, 4);
  EXPECT_EQ(cols(5, 1, 8), "ABCDEFGH");
}

TEST_F(ScreenTest, TabToAfterAFullRowGoesToTheNextRowOnce) {
  console.placeCursor(5, 1);
  console.writeText(std::string(80, 'x'));
  console.tabTo(3);
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.column(), 3);
}

TEST_F(ScreenTest, DrawBoxDrawsDoubleLinesAndBlanksItsInside) {
  console.placeCursor(12, 1);
  console.writeText("an earlier answer that runs across the box");
  console.setColours(14, 4);
  // The arguments are the top row, the left column, the width inside the lines and the bottom row.
  // The right line therefore stands in column 23 + 33 + 1 = 57, and the cursor ends in column 1
  // below the box.
  drawBox(console, 11, 23, 33, 13);
  EXPECT_EQ(cols(11, 23, 57), "╔" + box::horizontal(33) + "╗");
  EXPECT_EQ(cols(12, 23, 57), "║" + blanks(33) + "║");
  EXPECT_EQ(cols(13, 23, 23), "╚");
  EXPECT_EQ(cols(13, 57, 57), "╝");
  EXPECT_EQ(cols(12, 1, 22), "an earlier answer that");  // outside the box: untouched
  EXPECT_EQ(cols(12, 58, 80), blanks(23));
  EXPECT_EQ(console.cell(12, 30).background, 4);
  EXPECT_EQ(console.cell(12, 58).background, 0);
  EXPECT_EQ(console.row(), 14);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(ScreenTest, TitleFrameFillsRows1To3AndLeavesYellowOnBlack) {
  console.setColours(14, 0, 0);
  console.clearScreen();
  // 35 is the column of the title's first letter. A blank goes on either side, so the 11 letters
  // take columns 34 to 46 in all.
  drawTitleFrame(console, "Option List", 35);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(console.cell(r, c).background, 4) << r << "," << c;
      ASSERT_EQ(console.cell(r, c).foreground, 14) << r << "," << c;
    }
  }
  EXPECT_EQ(cols(2, 1, 1), "║");
  EXPECT_EQ(cols(2, 80, 80), "║");
  EXPECT_EQ(cols(2, 34, 46), " Option List ");
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 0);
  EXPECT_EQ(console.border(), 0);
  EXPECT_EQ(console.cell(4, 1).background, 0);
}

// The flag decides whether the border is set: with false it keeps its 1, with true it becomes 4.
TEST_F(ScreenTest, StartConsolePaintsTheScreenRed) {
  console.setColours(7, 1, 1);
  startConsole(console, false);
  EXPECT_EQ(console.cell(25, 80).background, 4);
  EXPECT_EQ(console.border(), 1);
  startConsole(console, true);
  EXPECT_EQ(console.border(), 4);
  EXPECT_EQ(console.foreground(), 14);
}

TEST_F(ScreenTest, AQuestionBoxLeavesTheCursorOnItsMiddleRowAtTheTextColumn) {
  console.setColours(7, 1);
  console.clearScreen();
  console.placeCursor(12, 1);
  console.writeText("under the box, left and right of it");
  // The box takes columns 5 to 12, its left line, six inside and its right line, and 9 is the
  // column where the cursor waits. The text under it survives in columns 1 to 4 and from 13 on.
  drawRedQuestionBox(console, {11, 5, 6, 9});
  EXPECT_EQ(cols(11, 5, 12), "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(cols(12, 1, 14), "unde\u2551      \u2551x,");
  EXPECT_EQ(cols(13, 5, 12), "╚══════╝");
  for (int c = 5; c <= 12; ++c) {
    EXPECT_EQ(console.cell(12, c).foreground, 14) << c;
    EXPECT_EQ(console.cell(12, c).background, 4) << c;
  }
  EXPECT_EQ(console.cell(12, 4).background, 1);
  EXPECT_EQ(console.cell(12, 13).background, 1);
  EXPECT_EQ(console.row(), 12);
  EXPECT_EQ(console.column(), 9);
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 4);
  console.setColours(7, 1);
  drawQuestionBox(console, {2, 70, 3, 71});  // in the current colours
  EXPECT_EQ(cols(3, 70, 74), "║   ║");
  EXPECT_EQ(console.cell(3, 72).background, 1);
  EXPECT_EQ(console.row(), 3);
  EXPECT_EQ(console.column(), 71);
}

// Step n shows the first n and the last n characters side by side, with a blank at each end,
// meeting between columns 39 and 40. Step 1 is " A3 " in columns 38 to 41, and step 15 has the
// whole line in columns 25 to 54.
TEST_F(ScreenTest, RevealOfA30CharacterLineTakes15StepsFromTheCentre) {
  const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  revealLine(console, line, 22);
  const auto& frames = terminal.framesAtPauses();
  ASSERT_EQ(frames.size(), 15U);
  auto text = [&](const Frame& f, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(f.at(22, c).ch);
    return s;
  };
  EXPECT_EQ(text(frames[0], 38, 41), " A3 ");
  EXPECT_EQ(text(frames[1], 37, 42), " AB23 ");
  EXPECT_EQ(text(frames[14], 24, 55), " " + line + " ");
  EXPECT_EQ(cols(22, 25, 54), line);
}

// Seven characters give three steps, three from each end, so the middle one is left out. The
// frames at the pauses are searched too, since the final screen alone wouldn't show a passing X.
TEST_F(ScreenTest, RevealOfAnOddLineNeverShowsItsMiddleCharacter) {
  revealLine(console, "abcXdef", 13);
  EXPECT_EQ(terminal.framesAtPauses().size(), 3U);
  EXPECT_EQ(cols(13, 36, 44), " abcdef  ");
  for (const Frame& f : terminal.framesAtPauses()) {
    for (int c = 1; c <= 80; ++c) ASSERT_NE(f.at(13, c).ch, U'X');
  }
}

TEST_F(ScreenTest, RevealOfAnEmptyLineDrawsNothing) {
  revealLine(console, "", 13);
  EXPECT_TRUE(terminal.framesAtPauses().empty());
  EXPECT_EQ(row(13), blanks(80));
}

TEST_F(ScreenTest, BannerGoesOnOnlyWithTheSpaceBar) {
  startConsole(console, true);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1baY"
  // would read the a as part of the escape.
  terminal.type(
      "\r\x1b"
      "aY");
  terminal.press(keys::kUp);
  const Banner banner{"   SORVANE  ", "   Version 2.0  ", "  (c) 2026  ", "  AB  "};
  // Running out of scripted keys is how the test sees the banner still waiting: none of the five
  // keys ended it. The second call draws it afresh and takes the space.
  EXPECT_THROW(showTitleBanner(console, banner), ScriptExhausted);  // still waiting
  terminal.type(" ");
  showTitleBanner(console, banner);
  EXPECT_EQ(terminal.keysLeft(), 0U);
  EXPECT_EQ(cols(11, 34, 45), "   SORVANE  ");
  EXPECT_EQ(cols(13, 32, 47), "   Version 2.0  ");
  EXPECT_EQ(cols(22, 24, 55), "   Press SpaceBar to continue   ");
  EXPECT_EQ(cols(5, 12, 12), "╔");
  EXPECT_EQ(cols(19, 67, 67), "╝");
}

TEST_F(ScreenTest, ExitVariantsLeaveTheirColours) {
  struct Case {
    std::optional<Colours> colours;
    int foreground, background, border;
  };
  // The deal worksheet's exit, Tavrik's (the colours current at the end) and Olvenna's.
  for (const Case& c : {Case{Colours{15, 0, 0}, 15, 0, 0}, Case{std::nullopt, 7, 1, 4},
                        Case{Colours{7, 0, std::nullopt}, 7, 0, 4}}) {
    // The colours are set again in each round, because the case before leaves its own behind. An
    // empty border or empty colours must then show these values.
    console.setColours(7, 1, 4);
    console.placeCursor(5, 5);
    console.writeText("x");
    try {
      // exitProgram leaves by throwing ProgramEnd, so reaching the next line is a failure. The
      // screen is cleared in the exit's colours before that.
      exitProgram(console, c.colours);
      ADD_FAILURE() << "exitProgram returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(console.cell(5, 5).ch, U' ');
    EXPECT_EQ(console.cell(5, 5).foreground, c.foreground);
    EXPECT_EQ(console.cell(25, 80).background, c.background);
    EXPECT_EQ(console.border(), c.border);
  }
}

// The break throws away the keys typed after it, so "abc" can't answer a later question. Status
// 130 is the shell's convention for an interrupt, 128 + 2.
TEST_F(ScreenTest, CtrlCAtAKeyWaitBreaksAndFlushesTheTypedAhead) {
  terminal.type(
      "\x03"
      "abc");
  try {
    console.waitKey();
    ADD_FAILURE() << "no break";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 130);
    EXPECT_EQ(end.farewell, "*Break*");
  }
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(ScreenTest, PresentationCarriesTheCursorAndBorder) {
  console.setColours(14, 4, 4);
  console.placeCursor(12, 25);
  console.present();
  EXPECT_EQ(terminal.lastFrame().cursorRow, 12);
  EXPECT_EQ(terminal.lastFrame().cursorColumn, 25);
  EXPECT_EQ(terminal.lastFrame().border, 4);
}

}  // namespace
}  // namespace console
