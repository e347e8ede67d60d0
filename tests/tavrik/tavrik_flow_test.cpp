// Tavrik's whole flow on the scripted terminal with a fake printer: the screens it leaves, the
// questions and the keys they ignore.
#include <gtest/gtest.h>

#include <string>

#include "tavrik/tavrik.h"
#include "tests/support/case_printing.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace tavrik {
namespace {

using console::Cell;
using console::ProgramEnd;
using console::keys::kEnter;
using console::keys::kEscape;
using console::keys::kLeft;

// Each test gets a fresh fixture, so keys, screen and printer never carry over. A test types its
// whole script first, then runs Tavrik once and reads the screen left behind. The script has to
// stop at the question under test, because what is checked is the screen as it stood when the keys
// ran out.
class TavrikFlowTest : public testing::Test, protected test_support::ScriptedRun {
 protected:
  // This member hides the inherited run, so the base class has to be named for the call to find
  // the overload that takes a program.
  ProgramEnd run() { return ScriptedRun::run(runTavrik); }
  // Runs until the script runs out at a question, leaving the screen of that question.
  void runUntilTheScriptEnds() { EXPECT_THROW(run(), ScriptExhausted); }

  // The characters of `row` from column `first` to column `last`.
  std::string text(int row, int first, int last) const {
    // Columns count from 1 and both ends belong to the text: columns 20 to 61 give 42 characters.
    // A box character counts as one column although it is several bytes long in the string.
    return test_support::rowText(console, row, first, last);
  }
  // Trailing blanks are dropped but leading ones stay, which is why expected rows begin with a run
  // of blanks: 19 of them put the text at column 20.
  std::string trimmedRow(int row) const { return test_support::trimmedRow(console, row); }
  bool rowIsBlank(int row) const { return trimmedRow(row).empty(); }
  // Blank cells have colours too, so this can also show that an empty part of the screen was
  // painted. The row and column go into the message because several places are often checked in
  // one test.
  void expectLightGreyOnBlue(int row, int column) const {
    const Cell& cell = console.cell(row, column);
    EXPECT_EQ(cell.foreground, 7) << row << "," << column;
    EXPECT_EQ(cell.background, 1) << row << "," << column;
  }
};

// None of the three keys typed here is a blank, so the script must run out with the banner still
// up. The other tests begin their keys with a blank to get past it.
TEST_F(TavrikFlowTest, TheBannerWaitsForTheSpaceBarAlone) {
  terminal.type("x\r");
  terminal.press(kEscape);
  runUntilTheScriptEnds();
  EXPECT_EQ(text(11, 32, 47), "  LOAN ANALYSIS ");
  EXPECT_EQ(text(13, 32, 47), "   Version 2.7  ");
  EXPECT_EQ(text(16, 23, 56), "  Copyright (c) Tavrik Loan Works ");
  EXPECT_EQ(text(18, 23, 56), "  Monthly payments & amortisation ");
  EXPECT_EQ(text(22, 24, 55), "   Press SpaceBar to continue   ");
  EXPECT_EQ(console.cell(11, 40).background, 4);
  // Still the banner: the amount question has not been asked.
  EXPECT_EQ(text(8, 20, 47), std::string(28, ' '));
  // The question screens have background 1, so background 4 here, where the amount prompt would
  // start, confirms that the screen has not changed.
  EXPECT_EQ(console.cell(8, 20).background, 4);
}

// The blank passes the banner, three answers end with Enter, and "s" picks the screen without one.
// The total comes from the rounded payment: 360 x 1028.61 is 370299.60, whose nearest single is
// 370299.59375, shown as .59. The cost is that less the 100000 borrowed.
TEST_F(TavrikFlowTest, TheSummaryStandsOnRowsSixToSixteenFromColumnTwentyThree) {
  terminal.type(" 100000\r12\r30\rs");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(6), std::string(22, ' ') + " Amount of loan is: $ 100000.00");
  EXPECT_EQ(trimmedRow(8), std::string(22, ' ') + " Annual interest rate is:  12 %");
  EXPECT_EQ(trimmedRow(10), std::string(22, ' ') + " Number of monthly payments:  360");
  EXPECT_EQ(trimmedRow(12), std::string(22, ' ') + " Monthly payment amount: $  1028.61");
  EXPECT_EQ(trimmedRow(14), std::string(22, ' ') + " Total repayment amount: $  370299.59");
  EXPECT_EQ(trimmedRow(16), std::string(22, ' ') + " Total cost of loan: $  270299.59");
  for (int row : {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17, 18}) EXPECT_TRUE(rowIsBlank(row)) << row;
  // The table question in its box, one row below the summary's last empty line.
  EXPECT_EQ(text(19, 20, 61), "\u2554" + console::box::horizontal(40) + "\u2557");
  EXPECT_EQ(text(20, 20, 61), "\u2551 Do you want an Amoritization table Y/N \u2551");
  EXPECT_EQ(text(21, 20, 20), "\u255a");
  EXPECT_EQ(text(21, 61, 61), "\u255d");
  // One cell in the summary, one in the box and the last cell of the screen stand for the whole
  // screen being painted.
  expectLightGreyOnBlue(6, 23);
  expectLightGreyOnBlue(20, 40);
  expectLightGreyOnBlue(25, 80);
  // Nothing reached the printer.
  EXPECT_EQ(binding.printed(1), "");
}

// The amount and the rate lines of the summary for answers of other shapes.
struct SummaryFormCase {
  // The script must end with the "s" of the output question, since the summary is shown after that
  // choice.
  const char* keys;
  const char* amountLine;  // row 6 from column 23
  const char* rateLine;    // row 8 from column 23
};
void PrintTo(const SummaryFormCase& c, std::ostream* out) {
  test_support::printCase(out, c.keys, c.amountLine, c.rateLine);
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TavrikSummaryFormTest : public TavrikFlowTest,
                              public testing::WithParamInterface<SummaryFormCase> {};

TEST_P(TavrikSummaryFormTest, ShowsTheAmountInItsPictureAndTheRateInThePlainForm) {
  terminal.type(GetParam().keys);
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(6), std::string(22, ' ') + GetParam().amountLine);
  EXPECT_EQ(trimmedRow(8), std::string(22, ' ') + GetParam().rateLine);
}

// The amount is padded to seven places before the point, so 5000 gets three blanks after the
// dollar sign. The rate has no padding: 13 is written without a point and .5 without a leading
// zero.
INSTANTIATE_TEST_SUITE_P(
    Answers, TavrikSummaryFormTest,
    testing::Values(SummaryFormCase{" 5000\r13\r1\rs", " Amount of loan is: $   5000.00",
                                    " Annual interest rate is:  13 %"},
                    SummaryFormCase{" 5000\r7.25\r1\rs", " Amount of loan is: $   5000.00",
                                    " Annual interest rate is:  7.25 %"},
                    // 1234.565 is stored as 1234.56494140625: shown .56.
                    SummaryFormCase{" 1234.565\r.5\r1\rs", " Amount of loan is: $   1234.56",
                                    " Annual interest rate is:  .5 %"},
                    // Eight digits no longer fit the seven places: a leading "%".
                    SummaryFormCase{" 10000000\r13\r1\rs", " Amount of loan is: $%10000000.00",
                                    " Annual interest rate is:  13 %"}));

// The output question is drawn under the three answers without clearing them, so one stop there
// can check all three rows.
TEST_F(TavrikFlowTest, TheThreeQuestionsStandAtRowsEightTenAndTwelve) {
  terminal.type(" 5000\r7.25\r4\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(8), std::string(19, ' ') + "Total Amount of your loan: $5000");
  EXPECT_EQ(trimmedRow(10), std::string(19, ' ') + "Enter interest rate (EX 13=13%):7.25");
  EXPECT_EQ(trimmedRow(12), std::string(19, ' ') + "How many years will the loan be for:4");
  EXPECT_EQ(text(18, 20, 59), "\u2551 Send output to [S]creen or [P]rinter \u2551");
  expectLightGreyOnBlue(8, 1);
}

// The amounts 0 and -5 are refused, 100 is taken, and the last 0 is refused as a rate. These
// refusals leave no notice, so row 9 stays blank, unlike those for answers beyond the bounds.
TEST_F(TavrikFlowTest, AZeroAmountClearsTheScreenAndAZeroRateIsAskedAgainBelowTheAmount) {
  terminal.type(" 0\r-5\r100\r0\r");
  runUntilTheScriptEnds();
  // The amount asked afresh on a cleared screen: only the last answer is there.
  EXPECT_EQ(trimmedRow(8), std::string(19, ' ') + "Total Amount of your loan: $100");
  EXPECT_TRUE(rowIsBlank(9));
  // The rate asked again on row 10, the answer 0 of the first try wiped.
  EXPECT_EQ(trimmedRow(10), std::string(19, ' ') + "Enter interest rate (EX 13=13%):");
  // The prompt has 32 characters and fills columns 20 to 51, so the cursor waits for the new
  // answer at column 52.
  EXPECT_EQ(console.row(), 10);
  EXPECT_EQ(console.column(), 52);
}

// 1E+38 still fits a single, so it is the loan's own limit that refuses it. The notice is on row
// 9, yet the cursor must be back on row 8, just after the 28 characters of the prompt.
TEST_F(TavrikFlowTest, AnAmountBeyondTheBoundsIsRefusedWithANoticeAndAskedAgain) {
  terminal.type(" 1E+38\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(8), std::string(19, ' ') + "Total Amount of your loan: $");
  EXPECT_EQ(trimmedRow(9), std::string(19, ' ') + "The largest loan amount is 1000000000");
  EXPECT_EQ(console.row(), 8);
  EXPECT_EQ(console.column(), 48);
}

// 1E-30 is more than zero but less than .001, so it gets the notice instead of the silent repeat
// that a rate of 0 gets.
TEST_F(TavrikFlowTest, ARateBeyondTheBoundsIsRefusedWithANoticeUnderIt) {
  terminal.type(" 1000\r1E-30\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(11), std::string(19, ' ') + "The rate must be from .001 to 1000 percent");
  EXPECT_EQ(console.row(), 10);
  EXPECT_EQ(console.column(), 52);
}

// 2.4 years are 28.8 months, hence the refusal. The script first has a rate refused, so that the
// removal of one notice and the appearance of the next are seen in the same run.
TEST_F(TavrikFlowTest, ATermOfNoWholeNumberOfMonthsIsRefusedOnceTheRateIsAccepted) {
  terminal.type(" 1000\r1E-30\r12\r2.4\r");
  runUntilTheScriptEnds();
  // The accepted rate took its notice away.
  EXPECT_TRUE(rowIsBlank(11));
  EXPECT_EQ(trimmedRow(13), std::string(19, ' ') + "The term must be a whole number of months");
  EXPECT_EQ(console.row(), 12);
}

// Neither "s" nor "p" is typed, so the run stops at the output question; its box on row 18 shows
// that the term of 2 was taken.
TEST_F(TavrikFlowTest, AnAcceptedTermTakesTheNoticeAwayAndGoesOnToTheOutputQuestion) {
  terminal.type(" 1000\r12\r1E+30\r2\r");
  runUntilTheScriptEnds();
  EXPECT_TRUE(rowIsBlank(13));
  // The refused answer was wiped before the question was written again: only the accepted one
  // stands.
  EXPECT_EQ(trimmedRow(12), std::string(19, ' ') + "How many years will the loan be for:2");
  EXPECT_EQ(text(18, 20, 59), "\u2551 Send output to [S]creen or [P]rinter \u2551");
}

// A question asked again because the loan arithmetic's bounds refused its answer: the refused
// answer is wiped first, so once an answer is taken its row holds the prompt and that answer
// alone, and the notice under it is gone.
struct BoundCase {
  // It also becomes the end of the test's name, so it must be unique and made of letters and
  // digits.
  const char* name;
  const char* keys;  // up to the question after the refused one
  int row;           // of the refused question
  const char* acceptedRow;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class TavrikBoundTest : public TavrikFlowTest, public testing::WithParamInterface<BoundCase> {};

// The questions stand on rows 8, 10 and 12 with their notices one row below, so the row after the
// question is the one that must be blank.
TEST_P(TavrikBoundTest, TheRowReadsThePromptAndTheAcceptedAnswerAndTheNoticeIsGone) {
  terminal.type(GetParam().keys);
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(GetParam().row), std::string(19, ' ') + GetParam().acceptedRow);
  EXPECT_TRUE(rowIsBlank(GetParam().row + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, TavrikBoundTest,
    testing::Values(BoundCase{"Amount", " 2E+9\r5000\r", 8, "Total Amount of your loan: $5000"},
                    BoundCase{"RateBelowTheBounds", " 1000\r0.0005\r12\r", 10,
                              "Enter interest rate (EX 13=13%):12"},
                    BoundCase{"RateAboveTheBounds", " 1000\r1001\r9\r", 10,
                              "Enter interest rate (EX 13=13%):9"},
                    BoundCase{"YearsNotWholeMonths", " 1000\r12\r2.45\r3\r", 12,
                              "How many years will the loan be for:3"},
                    BoundCase{"YearsBeyondTheLongestTerm", " 1000\r12\r1000.5\r30\r", 12,
                              "How many years will the loan be for:30"}),
    [](const testing::TestParamInfo<BoundCase>& param) { return std::string(param.param.name); });

// The script stops before a good answer is given, which shows that the wiping happens at the
// refusal and does not wait for the next answer.
TEST_F(TavrikFlowTest, WhileARefusedRateIsAskedAgainTheRowHoldsOnlyThePrompt) {
  terminal.type(" 1000\r0.0005\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(10), std::string(19, ' ') + "Enter interest rate (EX 13=13%):");
  EXPECT_EQ(trimmedRow(11), std::string(19, ' ') + "The rate must be from .001 to 1000 percent");
  EXPECT_EQ(trimmedRow(8), std::string(19, ' ') + "Total Amount of your loan: $1000");
}

TEST_F(TavrikFlowTest, KeysOutsideTheAcceptedOnesAreIgnoredAtTheTableQuestion) {
  terminal.type(" 1000\r12\r1\rs");
  terminal.type("x");
  terminal.press(kEnter);
  terminal.press(kEscape);
  terminal.press(kLeft);
  runUntilTheScriptEnds();
  EXPECT_EQ(text(20, 20, 61), "\u2551 Do you want an Amoritization table Y/N \u2551");
  // The ignored keys must have been read and dropped; a key still waiting would mean the run
  // stopped before trying it.
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

// "y" asks for the table and "1" makes January the first month, so the year holds 12 payments and
// payment k stands on row k + 3. The last one is 87.96 + 0.88 = 88.84, a cent below the others.
TEST_F(TavrikFlowTest, OneYearsPageEndsWithItsTotalsAndTheReturnEscapeBox) {
  terminal.type(" 1000\r12\r1\rsy1\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(1), "PAYMENT OUTSTAND  GROSS      INT     EQUITY      CUM         CUM");
  EXPECT_EQ(trimmedRow(2),
            "NUMBER  BALANCE  PAYMENT   PAYMENT   PAYMENT   INTEREST     EQUITY      TOTAL");
  EXPECT_EQ(trimmedRow(3), std::string(79, '-'));
  EXPECT_EQ(rowText(console, 4),
            "   1    1000.00     88.85     10.00     78.85       10.00      78.85       88.85");
  EXPECT_EQ(rowText(console, 5),
            "   2     921.15     88.85      9.21     79.64       19.21     158.49      177.70");
  EXPECT_EQ(rowText(console, 15),
            "  12      87.96     88.84      0.88     87.96       66.19    1000.00     1066.19");
  EXPECT_TRUE(rowIsBlank(16));
  EXPECT_EQ(trimmedRow(17), "Year # 1");
  EXPECT_EQ(trimmedRow(18), "Interest paid this year: $ 66.19");
  EXPECT_TRUE(rowIsBlank(19));
  EXPECT_EQ(trimmedRow(20), "Equity paid this year: $ 1000.00");
  EXPECT_EQ(text(22, 18, 66), "\u2551 Press RETURN to continue - ESCAPE key to exit \u2551");
  EXPECT_EQ(text(21, 18, 18), "\u2554");
  EXPECT_EQ(text(23, 66, 66), "\u255d");
  EXPECT_TRUE(rowIsBlank(24));
  expectLightGreyOnBlue(4, 10);
}

// The answers 0 and 13 lie just outside 1 to 12. Unlike the loan questions, this one leaves a
// refused answer standing and asks again two rows down, on rows 6, 8 and 10.
TEST_F(TavrikFlowTest, TheFirstMonthIsAskedBelowTheTableQuestionAndAgainTwoRowsLower) {
  // Printer output leaves only the table question on the screen, at rows 2 to 4.
  terminal.type(" 1000\r12\r1\rpu\r\ry0\r13\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(text(3, 20, 61), "\u2551 Do you want an Amoritization table Y/N \u2551");
  EXPECT_TRUE(rowIsBlank(5));
  EXPECT_EQ(trimmedRow(6), std::string(20, ' ') + "Enter number of first payment month (1-12)? 0");
  EXPECT_EQ(trimmedRow(8), std::string(20, ' ') + "Enter number of first payment month (1-12)? 13");
  EXPECT_EQ(trimmedRow(10), std::string(20, ' ') + "Enter number of first payment month (1-12)?");
  EXPECT_EQ(console.row(), 10);
}

// The loan runs two years so that a second page is still to come when Escape is pressed; with one
// year the table would be over anyway.
TEST_F(TavrikFlowTest, EscapeEndsTheTableAndAsksForAnotherAnalysis) {
  terminal.type(" 1000\r12\r2\rsy1\r");
  terminal.press(kEscape);
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(12), std::string(28, ' ') + "Run another analysis Y/N");
  for (int row = 1; row <= 25; ++row) {
    if (row != 12) {
      EXPECT_TRUE(rowIsBlank(row)) << row;
    }
  }
  expectLightGreyOnBlue(1, 1);
}

TEST_F(TavrikFlowTest, ReturnShowsTheNextYearUnderFreshHeadings) {
  terminal.type(" 1000\r12\r2\rsy1\r\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(1), "PAYMENT OUTSTAND  GROSS      INT     EQUITY      CUM         CUM");
  // Payment numbers run on across years, so the second page starts at 13, in the same row 4 where
  // the first page had 1.
  EXPECT_EQ(rowText(console, 4).substr(0, 5), "  13 ");
  EXPECT_EQ(trimmedRow(17), "Year # 2");
}

// The first "n" declines the table. At the question about another analysis "q" and Enter are
// ignored, and the second "n" ends the program, so run returns here instead of throwing.
TEST_F(TavrikFlowTest, NoEndsTheProgramOnAClearedBlueScreen) {
  terminal.type(" 1000\r12\r1\rsnq");
  terminal.press(kEnter);
  terminal.type("n");
  const ProgramEnd end = run();
  EXPECT_EQ(end.status, 0);
  // Had "q" or Enter ended the program, the keys after it would still be waiting.
  EXPECT_EQ(terminal.keysLeft(), 0U);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(rowIsBlank(row)) << row;
  expectLightGreyOnBlue(12, 40);
}

// No second blank is typed, so reaching the amount prompt shows that the banner was skipped. The
// blank rows are those of the other questions, the output box and the banner's SpaceBar line.
TEST_F(TavrikFlowTest, AnotherAnalysisStartsAfreshWithoutTheBanner) {
  terminal.type(" 1000\r12\r1\rsny");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(8), std::string(19, ' ') + "Total Amount of your loan: $");
  for (int row : {10, 12, 17, 18, 19, 22}) EXPECT_TRUE(rowIsBlank(row)) << row;
  // The recovery is still installed: a printer error is treated.
  terminal.type("\r");
  // The recovery is called directly, after the run has stopped; the Enter just typed is there to
  // answer its message.
  EXPECT_EQ(channel.recovery().recoverDeviceError(console::ErrorNumber::OutOfPaper, "LPT1:"), "");
  EXPECT_FALSE(channel.isOpen());
}

// The number of payments in the text comes from the loan: 30 years x 12 = 360. Enter ends this
// choice, so "x" is first shown and then refused.
TEST_F(TavrikFlowTest, ThePrintoutChoiceNamesThePaymentsAndIsAskedAgainOnAnyOtherAnswer) {
  terminal.type(" 1000\r12\r30\rpx\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(12),
            std::string(13, ' ') + "Enter [C] for continuous printout of all 360 payments");
  EXPECT_EQ(trimmedRow(15), std::string(13, ' ') + "Enter [U] to be prompted to continue printout");
  // Shown again on a cleared screen: the refused answer is gone.
  EXPECT_EQ(trimmedRow(17), std::string(33, ' ') + "Enter choice?");
  EXPECT_TRUE(rowIsBlank(18));
}

// A capital C is taken as well as a small one. The script stops before the RETURN that the box
// asks for, and the printer must not have been opened by then.
TEST_F(TavrikFlowTest, ThePrinterReadyBoxFollowsThePrintoutChoice) {
  terminal.type(" 1000\r12\r1\rpC\r");
  runUntilTheScriptEnds();
  EXPECT_EQ(trimmedRow(17), std::string(33, ' ') + "Enter choice? C");
  EXPECT_EQ(text(20, 22, 57), "\u2551 Turn on printer - Press RETURN   \u2551");
  EXPECT_EQ(binding.printerOpens(), 0);
}

}  // namespace
}  // namespace tavrik
