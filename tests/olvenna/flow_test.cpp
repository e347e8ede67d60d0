// Olvenna's flow on the scripted terminal: banner, menu, questions, the tables on the screen with
// their paging, and the exit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "olvenna_run.h"

using namespace test_support;

namespace olvenna::testing {
namespace {

using console::Frame;
using console::ProgramEnd;

// Goes before the keys of a run that has to get past the banner. x and ENTER come ahead of the
// space bar, so a banner that closed on either of them would let the remaining keys through to the
// menu.
constexpr char kBanner[] = "x\r ";  // keys other than the space bar do nothing at the banner

// `count` double horizontal lines.
std::string doubleLine(int count) {
  std::string line;
  // The line character takes several bytes in UTF-8, so it is appended as a string; the count is
  // in screen cells, not in bytes.
  for (int i = 0; i < count; ++i) line += "\u2550";
  return line;
}

// Compares one cell. The row and column go into the message because a failure reports the line in
// here, not the caller's.
void expectColours(const Frame& frame, int row, int column, int foreground, int background) {
  EXPECT_EQ(frame.at(row, column).foreground, foreground) << "row " << row << " column " << column;
  EXPECT_EQ(frame.at(row, column).background, background) << "row " << row << " column " << column;
}

// --- banner, menu, exit ---

TEST(OlvennaFlow, BannerShowsTitleVersionAndNotice) {
  OlvennaRun olvenna;
  // With no keys in the script the program stops at its first wait, where ScriptExhausted ends the
  // run. The last frame kept at a wait is then the screen the user would be looking at; the other
  // tests that expect this exception stop at a chosen question in the same way.
  EXPECT_THROW(olvenna.run(""), ScriptExhausted);
  const Frame& frame = olvenna.terminal.framesAtWaits().back();
  EXPECT_EQ(trimmedRow(frame, 11), placed({{12, "\u2551"}, {34, "DEPRECIATION"}, {67, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 13), placed({{12, "\u2551"}, {35, "Version 1.0"}, {67, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 16),
            placed({{12, "\u2551"}, {26, "Asset Depreciation Schedules"}, {67, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 18),
            placed({{12, "\u2551"}, {27, "Written for the sales desk"}, {67, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 22), placed({{27, "Press SpaceBar to continue"}}));
  expectColours(frame, 11, 34, 14, 4);
  // The corner lies outside the box, so this shows that the clear painted the whole screen yellow
  // on blue and not just the cells with text.
  expectColours(frame, 1, 1, 14, 4);
  EXPECT_EQ(frame.border, 0);  // Olvenna leaves the border as it was
}

// The box has its corners at columns 26 and 55 with 28 line characters between them, 26 + 1 + 28 =
// 55. Rows 8 and 20 are checked as blank, so it neither starts early nor runs on.
TEST(OlvennaFlow, MenuInYellowOnBlack) {
  OlvennaRun olvenna;
  EXPECT_THROW(olvenna.run(kBanner), ScriptExhausted);
  const Frame& frame = olvenna.terminal.framesAtWaits().back();
  EXPECT_EQ(trimmedRow(frame, 8), "");
  EXPECT_EQ(trimmedRow(frame, 9), placed({{26, "\u2554" + doubleLine(28) + "\u2557"}}));
  EXPECT_EQ(trimmedRow(frame, 10), placed({{26, "\u2551"}, {55, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 11),
            placed({{26, "\u2551"}, {28, "1- Double Declining Balance"}, {55, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 13),
            placed({{26, "\u2551"}, {28, "2- Sum of Year's Digits"}, {55, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 15),
            placed({{26, "\u2551"}, {28, "3- Straight Line"}, {55, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 17),
            placed({{26, "\u2551"}, {28, "4- Exit program"}, {55, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 19), placed({{26, "\u255a" + doubleLine(28) + "\u255d"}}));
  EXPECT_EQ(trimmedRow(frame, 20), "");
  EXPECT_EQ(trimmedRow(frame, 21), placed({{32, "Enter selection:"}}));
  EXPECT_EQ(frame.cursorRow, 21);
  // The prompt is 16 characters long from column 32, so it ends at column 47 and the answer begins
  // right behind it, with no blank between.
  EXPECT_EQ(frame.cursorColumn, 48);
  expectColours(frame, 11, 28, 14, 0);
  expectColours(frame, 1, 1, 14, 0);
  EXPECT_EQ(frame.border, 0);
}

// One answer at the menu and where it leads. When questionRow is 0 there is no first question to
// compare, and firstQuestion is null and must not be read.
struct MenuAnswer {
  const char* answer;
  int questionRow;  // where the chosen schedule's first question stands (0: the menu again)
  const char* firstQuestion;
};

// The range is tested on the answer as typed, before rounding: 0.9 and 4.1 would round to 1 and 4,
// yet both bring the menu back. Inside the range 1.4 gives 1, while 1.5 and 2.5 both give 2, the
// even neighbour. An empty answer is treated like 0.
TEST(OlvennaFlow, MenuAnswersRoundHalvesToEvenAndRedrawOutsideTheRange) {
  const MenuAnswer cases[] = {
      {"1", 5, "Enter cost of asset: $"},
      {"1.4", 5, "Enter cost of asset: $"},
      {"1.5", 5, "Enter price to nearest dollar: $"},
      {"2.5", 5, "Enter price to nearest dollar: $"},
      {"3", 5, "Enter purchase price: $"},
      {"0.9", 0, nullptr},
      {"4.1", 0, nullptr},
      {"0", 0, nullptr},
      {"", 0, nullptr},
      {"-2", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer «") + c.answer + "»");
    OlvennaRun olvenna;
    EXPECT_THROW(olvenna.run(std::string(kBanner) + c.answer + "\r"), ScriptExhausted);
    if (c.questionRow != 0) {
      EXPECT_EQ(trimmedRow(olvenna.console, c.questionRow), placed({{16, c.firstQuestion}}));
      EXPECT_EQ(trimmedRow(olvenna.console, 11), "");  // the menu is gone
    } else {
      // A fresh menu: the screen cleared (the old answer gone), the box and question again.
      EXPECT_EQ(trimmedRow(olvenna.console, 21), placed({{32, "Enter selection:"}}));
      EXPECT_EQ(trimmedRow(olvenna.console, 22), "");
      EXPECT_EQ(trimmedRow(olvenna.console, 11),
                placed({{26, "\u2551"}, {28, "1- Double Declining Balance"}, {55, "\u2551"}}));
      EXPECT_EQ(olvenna.console.row(), 21);
      EXPECT_EQ(olvenna.console.column(), 48);
    }
  }
}

// 3.5 is the remaining half inside the range; its even neighbour is 4, so it leaves the program
// exactly as 4 does.
TEST(OlvennaFlow, HalfAboveThreeAndFourExitInLightGreyOnBlack) {
  for (const char* answer : {"3.5", "4"}) {
    SCOPED_TRACE(answer);
    OlvennaRun olvenna;
    // The program ends by itself here, so run returns an end status. If the answer led to another
    // question instead, the script would run out and the exception would fail the test.
    const ProgramEnd end = olvenna.run(std::string(kBanner) + answer + "\r");
    EXPECT_EQ(end.status, 0);
    for (int row = 1; row <= console::kRows; ++row) {
      EXPECT_EQ(trimmedRow(olvenna.console, row), "") << "row " << row;
    }
    EXPECT_EQ(olvenna.console.foreground(), 7);
    EXPECT_EQ(olvenna.console.background(), 0);
    // The current colours alone would not show that the screen was cleared after they were set; a
    // blank cell in the middle carries the colours of the clear itself.
    expectColours(olvenna.console.frame(), 12, 40, 7, 0);
    EXPECT_EQ(olvenna.console.border(), 0);
  }
}

// --- the questions ---

TEST(OlvennaFlow, DecliningBalanceAsksItsThreeQuestionsAtColumn16) {
  OlvennaRun olvenna;
  // ENTER after the life is the last key, so the program goes on to the output question and waits
  // there with nothing left to read. The answers have to be looked up in an earlier frame, because
  // that question clears the screen.
  EXPECT_THROW(olvenna.run(std::string(kBanner) + "1\r10000\r1000\r5\r"), ScriptExhausted);
  const std::vector<Frame>& waits = olvenna.terminal.framesAtWaits();
  // The frame at the last wait: the output question, on a cleared screen.
  const Frame& output = waits.back();
  EXPECT_EQ(trimmedRow(output, 5), "");
  EXPECT_EQ(trimmedRow(output, 18),
            placed({{20, "\u2551 Send output to [S]creen or [P]rinter \u2551"}}));
  // The frame just before ENTER of the life: all three answers on their rows.
  const Frame& beforeLife = waits[waits.size() - 2];
  EXPECT_EQ(trimmedRow(beforeLife, 5), placed({{16, "Enter cost of asset: $10000"}}));
  EXPECT_EQ(trimmedRow(beforeLife, 7), placed({{16, "Enter salvage value: $1000"}}));
  EXPECT_EQ(trimmedRow(beforeLife, 9), placed({{16, "Enter life of asset in years:5"}}));
}

TEST(OlvennaFlow, SumOfDigitsAndStraightLineAskAtTheirRows) {
  {
    // The first year is typed without its ENTER. The run therefore stops with all the questions
    // still on the screen; one more ENTER would bring the output question and clear them away.
    OlvennaRun olvenna;
    EXPECT_THROW(olvenna.run(std::string(kBanner) + "2\r10000\r1000\r4\r1990"), ScriptExhausted);
    EXPECT_EQ(trimmedRow(olvenna.console, 5),
              placed({{16, "Enter price to nearest dollar: $10000"}}));
    EXPECT_EQ(trimmedRow(olvenna.console, 7), placed({{16, "Enter salvage value: $1000"}}));
    EXPECT_EQ(trimmedRow(olvenna.console, 9), placed({{16, "Enter life of asset: 4"}}));
    EXPECT_EQ(trimmedRow(olvenna.console, 11),
              placed({{16, "Enter first year of use (Ex: 1990): 1990"}}));
  }
  {
    OlvennaRun olvenna;
    // Straight line asks for no salvage value, so its life and first year stand two rows higher
    // than those of the sum of digits: rows 7 and 9 instead of 9 and 11.
    EXPECT_THROW(olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990"), ScriptExhausted);
    EXPECT_EQ(trimmedRow(olvenna.console, 5), placed({{16, "Enter purchase price: $10000"}}));
    EXPECT_EQ(trimmedRow(olvenna.console, 7), placed({{16, "Enter life of asset: 4"}}));
    EXPECT_EQ(trimmedRow(olvenna.console, 9),
              placed({{16, "Enter first year of use (Ex: 1990): 1990"}}));
  }
}

// Both hints are compared word for word with the row under the question, so a change of limit or
// wording in the program has to be made here too.
constexpr std::string_view kLifeHint = "Life must be a whole number of years from 1 to 1000";
constexpr std::string_view kAmountHint = "Amount must lie between -1E+30 and 1E+30";

// One answer that must be refused. The strings in before carry an ENTER after each answer, while
// refused has none and gets its own when the keys are put together. A blank at the end of question
// matters, since the cursor column is worked out from its length.
struct RefusedAnswer {
  const char* menu;
  const char* before;  // the answers before the refused one
  const char* refused;
  int row;
  const char* question;
  std::string_view hint;
};

// Lives of 0 and 1001 lie just outside the limits. 2.5 and 0.5 are refused rather than rounded,
// unlike an answer at the menu, and an empty answer counts as unusable too. Amounts are tried
// beyond both the upper and the lower limit.
TEST(OlvennaFlow, UnusableLivesAndAmountsAreAskedAgainInPlace) {
  const RefusedAnswer cases[] = {
      {"1", "10000\r1000\r", "0", 9, "Enter life of asset in years:", kLifeHint},
      {"1", "10000\r1000\r", "2.5", 9, "Enter life of asset in years:", kLifeHint},
      {"1", "10000\r1000\r", "-3", 9, "Enter life of asset in years:", kLifeHint},
      {"1", "10000\r1000\r", "1001", 9, "Enter life of asset in years:", kLifeHint},
      {"1", "10000\r1000\r", "", 9, "Enter life of asset in years:", kLifeHint},
      {"2", "10000\r1000\r", "16777216", 9, "Enter life of asset: ", kLifeHint},
      {"3", "10000\r", "0.5", 7, "Enter life of asset: ", kLifeHint},
      {"1", "", "3E+38", 5, "Enter cost of asset: $", kAmountHint},
      {"1", "10000\r", "-2E+30", 7, "Enter salvage value: $", kAmountHint},
      {"2", "", "1E+31", 5, "Enter price to nearest dollar: $", kAmountHint},
      {"3", "", "5E+35", 5, "Enter purchase price: $", kAmountHint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("menu ") + c.menu + ", answer «" + c.refused + "»");
    OlvennaRun olvenna;
    EXPECT_THROW(olvenna.run(std::string(kBanner) + c.menu + "\r" + c.before + c.refused + "\r"),
                 ScriptExhausted);
    EXPECT_EQ(trimmedRow(olvenna.console, c.row),
              placed({{16, c.question}}));  // the old answer blanked
    // The questions stand two rows apart, which leaves the row below each of them free for its
    // hint.
    EXPECT_EQ(trimmedRow(olvenna.console, c.row + 1), placed({{16, c.hint}}));
    EXPECT_EQ(olvenna.console.row(), c.row);
    // The cursor is back where the answer starts. For the prompt with a blank at its end, "Enter
    // life of asset: ", that is 16 + 21 = column 37.
    EXPECT_EQ(olvenna.console.column(), 16 + static_cast<int>(std::string_view(c.question).size()));
  }
}

// The life 0 is refused and puts the hint on row 8; the 4 that follows is accepted. Row 8 must
// then be blank and the first year asked on row 9, with the purchase price not asked again.
TEST(OlvennaFlow, AnAcceptedLifeClearsTheHintAndTheScheduleGoesOn) {
  OlvennaRun olvenna;
  EXPECT_THROW(olvenna.run(std::string(kBanner) + "3\r10000\r0\r4\r"), ScriptExhausted);
  EXPECT_EQ(trimmedRow(olvenna.console, 7), placed({{16, "Enter life of asset: 4"}}));
  EXPECT_EQ(trimmedRow(olvenna.console, 8), "");
  EXPECT_EQ(trimmedRow(olvenna.console, 9), placed({{16, "Enter first year of use (Ex: 1990): "}}));
}

// After an answer a schedule cannot use and one it can: the refused answer was wiped before the
// question was written again, so the row holds the prompt and the accepted answer alone, and the
// hint under it is gone. The next question waits (sum of digits asks its first year on row 11).
TEST(OlvennaFlow, ARefusedAnswerIsWipedAndTheAcceptedOneStandsAlone) {
  // keys holds everything after the banner, the menu's answer included; row is where the refused
  // and the accepted answer were both typed.
  const struct {
    const char* keys;
    int row;
    const char* accepted;
  } cases[] = {
      {"2\r10000\r1000\r1000.5\r4\r", 9, "Enter life of asset: 4"},
      {"2\r10000\r1000\r16777216\r12\r", 9, "Enter life of asset: 12"},
      {"3\r10000\r-30000\r5\r", 7, "Enter life of asset: 5"},
      {"1\r123456789E+30\r5\r", 5, "Enter cost of asset: $5"},
      {"2\r10000\r-2.5E+30\r1000\r", 7, "Enter salvage value: $1000"},
      {"3\r5E+35\r250\r", 5, "Enter purchase price: $250"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    OlvennaRun olvenna;
    EXPECT_THROW(olvenna.run(std::string(kBanner) + c.keys), ScriptExhausted);
    // In each case the accepted answer is shorter than the refused one, so leftovers would show.
    // Without the wipe, 4 typed over 1000.5 would leave 4000.5 on the row.
    EXPECT_EQ(trimmedRow(olvenna.console, c.row), placed({{16, c.accepted}}));
    EXPECT_EQ(trimmedRow(olvenna.console, c.row + 1), "");
  }
}

// The limits themselves belong to the range: 1E+30, -1E+30 and 1000 are all accepted. Arriving at
// the output question proves it, since a refused answer would have kept its own question on the
// screen.
TEST(OlvennaFlow, LargestUsableAnswersAreTaken) {
  // A cost of 1E+30 and a life of 1000 years are still schedules.
  OlvennaRun olvenna;
  EXPECT_THROW(olvenna.run(std::string(kBanner) + "1\r1E+30\r-1E+30\r1000\r"), ScriptExhausted);
  EXPECT_EQ(trimmedRow(olvenna.console, 18),
            placed({{20, "\u2551 Send output to [S]creen or [P]rinter \u2551"}}));
}

// --- tables on the screen ---

const std::string kDecliningHeading1 =
    placed({{25, "BEGINING"}, {40, "TOTAL"}, {55, "ENDING"}, {70, "YEAR"}});
// These words do not start where the amounts under them do: COST stands at column 10 over an
// amount that begins at column 7. A field that moves needs a change in decliningRow, not just
// here.
const std::string kDecliningHeading2 = placed({{1, "YR"},
                                               {10, "COST"},
                                               {24, "BOOK VALUE"},
                                               {40, "DEPREC"},
                                               {53, "BOOK VALUE"},
                                               {69, "DEPREC"}});
// The blank before DEPRECIATION is part of the heading and puts the word at column 31, one to the
// right of the same word in the straight line heading.
const std::string kDigitsHeading =
    placed({{1, "YEAR"}, {30, " DEPRECIATION"}, {60, "VALUE at YEAR END"}});
const std::string kStraightHeading =
    placed({{1, "YEAR"}, {30, "DEPRECIATION"}, {60, "REMAINING VALUE"}});

// An ordinary amount is 12 characters wide, so the five fields cover columns 7-18, 22-33, 37-48,
// 51-62 and 65-76. The year comes with a leading blank, which puts its first digit in column 2.
std::string decliningRow(std::string_view year, std::string_view cost, std::string_view begin,
                         std::string_view total, std::string_view end, std::string_view deprec) {
  return placed({{1, year}, {7, cost}, {22, begin}, {37, total}, {51, end}, {65, deprec}});
}

// Serves both the sum of digits and the straight line tables; they share these three columns and
// differ in their headings.
std::string calendarRow(std::string_view year, std::string_view deprec, std::string_view value) {
  return placed({{1, year}, {30, deprec}, {60, value}});
}

// Both ends are included. The row goes into the message because one call checks many rows from the
// same line.
void expectBlankRows(const Frame& frame, int from, int to) {
  for (int row = from; row <= to; ++row) EXPECT_EQ(trimmedRow(frame, row), "") << "row " << row;
}

// The box takes rows 20 to 22 and stands in yellow on blue, apart from the yellow on black of the
// table above it, which may reach down to row 19.
void expectEnterBox(const Frame& frame) {
  const std::string line = doubleLine(25);
  EXPECT_EQ(trimmedRow(frame, 20), placed({{28, "\u2554" + line + "\u2557"}}));
  EXPECT_EQ(trimmedRow(frame, 21), placed({{28, "\u2551 Press ENTER to continue \u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 22), placed({{28, "\u255a" + line + "\u255d"}}));
  expectColours(frame, 21, 30, 14, 4);
}

// The rate is 2/5, so the years take 4000, 2400, 1440 and 864. In year 5, 40 % of 1296 would be
// 518.40 and leave 777.60, below the salvage value; the year takes 296 instead and the book value
// stops at 1000.
TEST(OlvennaScreenTables, DecliningBalanceEndingAtTheSalvageValue) {
  OlvennaRun olvenna;
  // s answers the output question without an ENTER of its own; the ENTER after it closes the box
  // under the table. A script needs one such ENTER for each pause before kLeaveAtMenu, or the
  // later keys fall out of step.
  const ProgramEnd end =
      olvenna.run(std::string(kBanner) + "1\r10000\r1000\r5\rs\r" + kLeaveAtMenu);
  EXPECT_EQ(end.status, 0);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 1U);
  const Frame& frame = pauses[0];
  EXPECT_EQ(trimmedRow(frame, 1), kDecliningHeading1);
  EXPECT_EQ(trimmedRow(frame, 2), kDecliningHeading2);
  EXPECT_EQ(trimmedRow(frame, 3), "");
  EXPECT_EQ(trimmedRow(frame, 4), decliningRow(" 1", "$   10000.00", "$   10000.00", "$    4000.00",
                                               "$    6000.00", "$    4000.00"));
  EXPECT_EQ(trimmedRow(frame, 5), decliningRow(" 2", "$   10000.00", "$    6000.00", "$    6400.00",
                                               "$    3600.00", "$    2400.00"));
  EXPECT_EQ(trimmedRow(frame, 6), decliningRow(" 3", "$   10000.00", "$    3600.00", "$    7840.00",
                                               "$    2160.00", "$    1440.00"));
  EXPECT_EQ(trimmedRow(frame, 7), decliningRow(" 4", "$   10000.00", "$    2160.00", "$    8704.00",
                                               "$    1296.00", "$     864.00"));
  EXPECT_EQ(trimmedRow(frame, 8), decliningRow(" 5", "$   10000.00", "$    1296.00", "$    9000.00",
                                               "$    1000.00", "$     296.00"));
  expectBlankRows(frame, 9, 19);  // no "Ending Book Value: " line
  expectEnterBox(frame);
  expectColours(frame, 4, 2, 14, 0);
  // ENTER went back to the menu.
  EXPECT_EQ(trimmedRow(olvenna.terminal.framesAtWaits().back(), 21),
            placed({{32, "Enter selection:4"}}));
}

TEST(OlvennaScreenTables, DecliningBalanceEndingWithTheLifeWritesTheEndingBookValue) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "1\r10000\r0\r5\rs\r" + kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 1U);
  const Frame& frame = pauses[0];
  // With no salvage value to stop at, the last year writes off all that is left, 1296 rather than
  // 40 % of it, so that the total reaches the cost of 10000.
  EXPECT_EQ(trimmedRow(frame, 8), decliningRow(" 5", "$   10000.00", "$    1296.00", "$   10000.00",
                                               "$       0.00", "$    1296.00"));
  EXPECT_EQ(trimmedRow(frame, 9), "");
  EXPECT_EQ(trimmedRow(frame, 10), "Ending Book Value: $       0.00");
  expectBlankRows(frame, 11, 19);
}

// A page holds sixteen years on rows 3 to 18, so twenty years make one full page and one of four
// rows. Each page ends in its own pause, hence the two ENTERs after s.
TEST(OlvennaScreenTables, StraightLineOfTwentyYearsPagesAfterSixteenRows) {
  OlvennaRun olvenna;
  const ProgramEnd end =
      olvenna.run(std::string(kBanner) + "3\r20000\r20\r2001\rs\r\r" + kLeaveAtMenu);
  EXPECT_EQ(end.status, 0);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 2U);

  const Frame& first = pauses[0];
  EXPECT_EQ(trimmedRow(first, 1), kStraightHeading);
  EXPECT_EQ(trimmedRow(first, 2), "");
  EXPECT_EQ(trimmedRow(first, 3), calendarRow(" 2001", "$    1000.00", "$   19000.00"));
  EXPECT_EQ(trimmedRow(first, 4), calendarRow(" 2002", "$    1000.00", "$   18000.00"));
  EXPECT_EQ(trimmedRow(first, 12), calendarRow(" 2010", "$    1000.00", "$   10000.00"));
  EXPECT_EQ(trimmedRow(first, 13), calendarRow(" 2011", "$    1000.00", "$    9000.00"));
  EXPECT_EQ(trimmedRow(first, 18), calendarRow(" 2016", "$    1000.00", "$    4000.00"));
  expectBlankRows(first, 19, 19);
  expectEnterBox(first);

  const Frame& last = pauses[1];
  EXPECT_EQ(trimmedRow(last, 1), kStraightHeading);
  EXPECT_EQ(trimmedRow(last, 2), "");
  EXPECT_EQ(trimmedRow(last, 3), calendarRow(" 2017", "$    1000.00", "$    3000.00"));
  EXPECT_EQ(trimmedRow(last, 4), calendarRow(" 2018", "$    1000.00", "$    2000.00"));
  EXPECT_EQ(trimmedRow(last, 5), calendarRow(" 2019", "$    1000.00", "$    1000.00"));
  EXPECT_EQ(trimmedRow(last, 6), calendarRow(" 2020", "$    1000.00", "$       0.00"));
  expectBlankRows(last, 7, 19);
  expectEnterBox(last);
  // The fresh headings after the pause are yellow on black again.
  expectColours(last, 1, 1, 14, 0);
  expectColours(last, 6, 30, 14, 0);
}

TEST(OlvennaScreenTables, SumOfDigitsOfSixteenYearsFitsOnePage) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "2\r13600\r0\r16\r1990\rs\r" + kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  // Sixteen years fill the page exactly and still give one pause. The declining balance differs:
  // its sixteenth row brings a pause of its own and the end of the schedule a second one.
  ASSERT_EQ(pauses.size(), 1U);
  const Frame& frame = pauses[0];
  EXPECT_EQ(trimmedRow(frame, 1), kDigitsHeading);
  EXPECT_EQ(trimmedRow(frame, 2), "");
  // 13600 x 16 / 136 = 1600, then 100 less every year.
  EXPECT_EQ(trimmedRow(frame, 3), calendarRow(" 1990", "$    1600.00", "$   12000.00"));
  EXPECT_EQ(trimmedRow(frame, 4), calendarRow(" 1991", "$    1500.00", "$   10500.00"));
  EXPECT_EQ(trimmedRow(frame, 5), calendarRow(" 1992", "$    1400.00", "$    9100.00"));
  EXPECT_EQ(trimmedRow(frame, 17), calendarRow(" 2004", "$     200.00", "$     100.00"));
  EXPECT_EQ(trimmedRow(frame, 18), calendarRow(" 2005", "$     100.00", "$       0.00"));
  expectBlankRows(frame, 19, 19);
  expectEnterBox(frame);
}

TEST(OlvennaScreenTables, DecliningBalanceOfSixteenRowsPausesAfterItsSixteenth) {
  // 100000 at 10 % a year first falls below a salvage of 19000 in year 16 of 20.
  OlvennaRun olvenna;
  // The rate is 2/20. After 15 years about 20589 is left, and a further 10 % would take it to
  // about 18530; year 16 therefore stops at 19000, with 81000 written off in all.
  olvenna.run(std::string(kBanner) + "1\r100000\r19000\r20\rs\r\r" + kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 2U);
  const Frame& first = pauses[0];
  EXPECT_EQ(trimmedRow(first, 4), decliningRow(" 1", "$  100000.00", "$  100000.00", "$   10000.00",
                                               "$   90000.00", "$   10000.00"));
  EXPECT_EQ(trimmedRow(first, 5), decliningRow(" 2", "$  100000.00", "$   90000.00", "$   19000.00",
                                               "$   81000.00", "$    9000.00"));
  EXPECT_EQ(trimmedRow(first, 19).substr(0, 18), " 16   $  100000.00");
  // substr counts from 0, so 36 is column 37: the 26 characters are the total, two blanks and the
  // ending value.
  EXPECT_EQ(trimmedRow(first, 19).substr(36, 26), "$   81000.00  $   19000.00");
  expectEnterBox(first);
  // After the pause: fresh headings and nothing more; the schedule has ended.
  const Frame& last = pauses[1];
  EXPECT_EQ(trimmedRow(last, 1), kDecliningHeading1);
  EXPECT_EQ(trimmedRow(last, 2), kDecliningHeading2);
  expectBlankRows(last, 3, 19);
  expectEnterBox(last);
}

TEST(OlvennaScreenTables, EndingBookValueStandsAloneAfterTheSixteenthRowsPause) {
  // 100000 over 16 years at 12.5 % never reaches a salvage of 0 before the last year.
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "1\r100000\r0\r16\rs\r\r" + kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 2U);
  EXPECT_EQ(trimmedRow(pauses[0], 4), decliningRow(" 1", "$  100000.00", "$  100000.00",
                                                   "$   12500.00", "$   87500.00", "$   12500.00"));
  // Amounts come out in whole dollars: 12.5 % of 87500 is 10937.50 and stands as 10938. The total
  // 23438 and the ending value 76562 still add up to the cost.
  EXPECT_EQ(trimmedRow(pauses[0], 5), decliningRow(" 2", "$  100000.00", "$   87500.00",
                                                   "$   23438.00", "$   76562.00", "$   10938.00"));
  EXPECT_EQ(trimmedRow(pauses[0], 19).substr(0, 4), " 16 ");
  EXPECT_EQ(trimmedRow(pauses[0], 19).substr(36, 26), "$  100000.00  $       0.00");
  const Frame& last = pauses[1];
  EXPECT_EQ(trimmedRow(last, 1), kDecliningHeading1);
  EXPECT_EQ(trimmedRow(last, 2), kDecliningHeading2);
  EXPECT_EQ(trimmedRow(last, 3), "");
  EXPECT_EQ(trimmedRow(last, 4), "");
  // Two blank rows come before the line here: row 3 belongs to the headings and row 4 to the line
  // itself, which also leaves one blank row when it follows the table directly.
  EXPECT_EQ(trimmedRow(last, 5), "Ending Book Value: $       0.00");
  expectBlankRows(last, 6, 19);
}

TEST(OlvennaScreenTables, YearNumbersInThePlainNumberForm) {
  OlvennaRun olvenna;
  // Two schedules in one run, a straight line and then a declining balance, each of one year.
  // ENTER at the first pause returns to the menu, where 1 starts the second, so each pause shows a
  // different table.
  olvenna.run(std::string(kBanner) + "3\r750\r1\r1990\rs\r1\r750\r0\r1\rs\r" + kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 2U);
  // « 1990 » from column 1, the amount from column 30.
  EXPECT_EQ(trimmedRow(pauses[0], 3).substr(0, 30), placed({{1, " 1990 "}, {30, "$"}}));
  // « 1 » from column 1, the cost from column 7.
  EXPECT_EQ(trimmedRow(pauses[1], 4).substr(0, 7), placed({{1, " 1 "}, {7, "$"}}));
}

// The picture has eight places before the decimal point. 100000000 needs nine, so the amount is
// written in full with a % in front and the field grows from 12 to 14 characters.
TEST(OlvennaScreenTables, AmountsOfAHundredMillionOrMoreOverflowThePicture) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "3\r200000000\r2\r2000\rs\r1\r1000000000\r0\r2\rs\r" +
              kLeaveAtMenu);
  const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
  ASSERT_EQ(pauses.size(), 2U);
  EXPECT_EQ(trimmedRow(pauses[0], 3), calendarRow(" 2000", "$%100000000.00", "$%100000000.00"));
  EXPECT_EQ(trimmedRow(pauses[0], 4), calendarRow(" 2001", "$%100000000.00", "$       0.00"));
  // Three 15-character amounts run from column 7 to 51, past the tab stop of the ending value,
  // which therefore goes to the next row.
  EXPECT_EQ(trimmedRow(pauses[1], 4),
            placed({{1, " 1"}, {7, "$%1000000000.00$%1000000000.00$%1000000000.00"}}));
  // Over a life of 2 years the rate is 2/2, so the first year writes off the whole cost and the
  // ending value is already 0. On the new row both fields keep their usual columns, 51 and 65.
  EXPECT_EQ(trimmedRow(pauses[1], 5), placed({{51, "$       0.00"}, {65, "$%1000000000.00"}}));
}

TEST(OlvennaScreenTables, EverySchedulePassesThroughTheOutputQuestionAgain) {
  OlvennaRun olvenna;
  // x and the ENTER after it are no answer to the output question, which goes on waiting until s.
  // The second schedule answers with a capital S, so both cases of the letter are covered.
  olvenna.run(std::string(kBanner) + "3\r100\r1\r2000\rx\rs\r3\r100\r1\r2000\rS\r" + kLeaveAtMenu);
  int outputQuestions = 0;
  const std::vector<Frame>& waits = olvenna.terminal.framesAtWaits();
  for (std::size_t i = 0; i < waits.size(); ++i) {
    // The question is waited at once for each key it reads, so x, ENTER and s leave the same frame
    // three times over. A frame equal to the one before it is not counted again. The test for i ==
    // 0 must come first, because waits[i - 1] does not exist there.
    if (trimmedRow(waits[i], 18) ==
            placed({{20, "\u2551 Send output to [S]creen or [P]rinter \u2551"}}) &&
        (i == 0 || waits[i - 1] != waits[i])) {
      ++outputQuestions;
      EXPECT_EQ(trimmedRow(waits[i], 5), "");  // the questions were cleared away
    }
  }
  EXPECT_EQ(outputQuestions, 2);
  EXPECT_EQ(enterPauses(olvenna.terminal).size(), 2U);
  // Choosing the screen must not touch the printer at all, not even to open it.
  EXPECT_EQ(olvenna.binding.printerOpens(), 0);
}

}  // namespace
}  // namespace olvenna::testing
