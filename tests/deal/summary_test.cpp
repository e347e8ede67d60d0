// The tax and finance screen and the "Summary Analysis" screen on the scripted terminal, and the
// loan lines the screen shares with the printed analysis, written on a fake printer.
#include "deal/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "deal/worksheet.h"
#include "example_deals.h"
#include "tests/support/case_printing.h"
#include "tests/support/deal_run.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace deal {
namespace {

using console::ProgramEnd;
using examples::dealWithATradeIn;
using examples::workedExample;

// A screen run of one deal worksheet step on the scripted terminal.
class DealScreenTest : public ::testing::Test, protected test_support::ScriptedRun {
 protected:
  // The one record a test works on: the screen run stores the typed terms in it, the summary is
  // drawn from it, and the assertions read it back. Tests that need a price or a trade-in assign a
  // whole example record before any keys are run.
  DealRecord deal;

  // The tax and finance screen on the fixture's record.
  Flow taxAndFinanceScreen() {
    // The lambda captures the fixture, not a copy of the record, so answers typed during the run
    // are still in `deal` after the run has ended. It ignores the channel because this screen
    // writes only to the console.
    return
        [this](console::Console& screen, console::Channel&) { enterTaxAndFinance(screen, deal); };
  }
  // The keys must answer every question, each answer ended by "\r"; a script that is too short
  // would throw instead of returning an end status.
  void enterTerms(std::string_view keys) {
    const ProgramEnd end = run(keys, taxAndFinanceScreen());
    EXPECT_EQ(end.status, 0);
  }
  // A script that runs out while the screen waits throws ScriptExhausted, leaving the screen of
  // that question.
  void enterTermsUntilTheScriptEnds(std::string_view keys) {
    // The expected exception is caught by the macro, so the test can go on to inspect the screen,
    // the cursor and whatever fields were stored before the keys ran out.
    EXPECT_THROW(run(keys, taxAndFinanceScreen()), ScriptExhausted);
  }
  // Totals as the tax screen's caller computes them, then the summary screen.
  void showSummaryOf(DealRecord entered) {
    // The record arrives by value, so the caller's own copy stays as entered and the computed
    // totals are found in `deal` alone.
    deal = std::move(entered);
    // Must come before the drawing: the summary shows the stored totals without working them out.
    // It also turns the tax rate from the typed percentage into a fraction, so the record passed
    // in has to hold the percentage, 5 rather than 0.05.
    computeDealTotals(deal);
    showSummaryAnalysis(console, deal);
  }

  // The characters of a row without its trailing blanks.
  std::string row(int number) const { return trimmedRow(console, number); }
  // Both ends are included: rows(4, 16) gives thirteen strings, and a blank row counts as an empty
  // string.
  std::vector<std::string> rows(int first, int last) const {
    return trimmedRows(console, first, last);
  }
  // Checks one cell, not a whole row. The position is added to the failure message because callers
  // use this in loops, where the line number alone would not tell which cell was wrong.
  void expectColours(int rowNumber, int column, int foreground, int background) const {
    EXPECT_EQ(console.cell(rowNumber, column).foreground, foreground) << rowNumber << "," << column;
    EXPECT_EQ(console.cell(rowNumber, column).background, background) << rowNumber << "," << column;
  }
  // Rows and columns count from 1, so column 1 of the next row is where the cursor stands after a
  // finished line.
  void expectCursorAt(int rowNumber, int column) const {
    EXPECT_EQ(console.row(), rowNumber);
    EXPECT_EQ(console.column(), column);
  }
};

// --- the tax and finance screen ---

constexpr std::string_view kSalesTaxPrompt =
    "Include sales tax in loan payment calculation (Y/N): ";
// Column where the answer begins: the question starts at column 14 and is 53 characters long with
// its trailing blank, which gives column 67. A change to the wording of the prompt has to be
// carried over to this number.
constexpr int kAfterSalesTaxPrompt = 14 + 53;

TEST_F(DealScreenTest, TheTaxScreenAsksItsSixQuestionsAtColumnFourteenUnderItsTitleFrame) {
  // Six answers in the order asked: tax rate, tax included, down payment, interest rate, shortest
  // period, longest period.
  enterTerms("6\ry\r1500\r9\r1\r5\r");
  EXPECT_EQ(row(1), kTitleFrameTop);
  EXPECT_EQ(
      row(2),
      "\u2551                        Tax & Financial Information                           \u2551");
  EXPECT_EQ(row(3), kTitleFrameBottom);
  // A cell inside the title row, expected in yellow (14) on red (4), unlike the questions below
  // it.
  expectColours(2, 26, 14, 4);
  EXPECT_EQ(rows(4, 16), (std::vector<std::string>{
                             "",
                             "             State's sales tax rate (Ex. 5 = 5%): 6",
                             "",
                             "             Include sales tax in loan payment calculation (Y/N): y",
                             "",
                             "             Down payment: $1500",
                             "",
                             "             Loan Interest Rate (Ex: 9 = 9%): 9",
                             "",
                             "             Shortest loan period to analyze (Years): 1",
                             "",
                             "             Longest loan period to analyze (Max: 5 Years): 5",
                             "",
                         }));
  // The questions stand on every second row, so the six of them take the odd rows 5 to 15; the
  // even rows between them stay blank.
  for (int prompt = 5; prompt <= 15; prompt += 2) expectColours(prompt, 14, 14, 0);
  // A cell with no text on it, to show that the yellow on black covers the blank area too and not
  // just the written characters.
  expectColours(10, 1, 14, 0);
  EXPECT_EQ(console.border(), 0);
  EXPECT_EQ(deal.salesTaxRate, 6.0F);  // still the percentage until the totals are computed
  // The answer is stored in the case typed; later code has to accept both "y" and "Y".
  EXPECT_EQ(deal.includeSalesTaxAnswer, "y");
  EXPECT_EQ(deal.downPayment, 1500.0F);
  EXPECT_EQ(deal.interestRate, 9.0F);
  EXPECT_EQ(deal.shortestPeriod, 1.0F);
  EXPECT_EQ(deal.longestPeriod, 5.0F);
}

TEST_F(DealScreenTest, TheTaxRateEnteredAsSixIsHeldAsTheFractionOnceTheTotalsAreComputed) {
  // A down payment of 0 is an ordinary answer here, and the capital "Y" is accepted like the small
  // one of the test before.
  enterTerms("6\rY\r0\r9\r1\r5\r");
  computeDealTotals(deal);
  // The single nearest to 0.06 is expected exactly, with no tolerance.
  EXPECT_EQ(deal.salesTaxRate, 0.06F);
}

TEST_F(DealScreenTest, TheSalesTaxQuestionIsAskedAgainInPlaceUntilOneOfTheFourLetters) {
  // Two kinds of wrong answer: one that merely starts with an accepted letter, and one single
  // letter that is not accepted. The script then stops, so the question is caught while it waits
  // for a third try.
  enterTermsUntilTheScriptEnds("6\ryes\rx\r");
  // "yes", then "x", is wiped and the question stands again at its place, waiting.
  EXPECT_EQ(row(7), "             Include sales tax in loan payment calculation (Y/N):");
  // The refusals leave nothing on the rows below: no message, and no next question, since row 9
  // belongs to the down payment.
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(row(9), "");
  expectCursorAt(7, kAfterSalesTaxPrompt);
  // A refused answer never reaches the record; the field keeps the empty string it started with.
  EXPECT_EQ(deal.includeSalesTaxAnswer, "");
}

TEST_F(DealScreenTest, TheSalesTaxAnswersYesXThenNStoreN) {
  // The same two refusals as above, now followed by a good answer and the remaining terms, so the
  // run can complete.
  enterTerms("6\ryes\rx\rn\r1500\r9\r1\r5\r");
  EXPECT_EQ(deal.includeSalesTaxAnswer, "n");
  EXPECT_EQ(row(7), "             Include sales tax in loan payment calculation (Y/N): n");
  EXPECT_EQ(row(8), "");
  // The down payment still stands on row 9, where it is when the first answer is accepted: asking
  // again uses up no rows.
  EXPECT_EQ(row(9), "             Down payment: $1500");
  EXPECT_EQ(deal.downPayment, 1500.0F);
}

// One answer to the sales tax question and what should become of it.
struct SalesTaxAnswerCase {
  // The keys before the return; the test adds the "\r" itself.
  const char* typed;
  bool taken;
  // The field after the run: the accepted letter in the case typed, or the empty string when the
  // answer was refused.
  const char* stored;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case would be reported as raw bytes.
void PrintTo(const SalesTaxAnswerCase& c, std::ostream* out) {
  test_support::printCase(out, c.typed, c.taken, c.stored);
}

// The parameter comes through WithParamInterface because the base is already a test fixture;
// deriving from TestWithParam as well would bring in a second ::testing::Test.
class SalesTaxAnswerTest : public DealScreenTest,
                           public ::testing::WithParamInterface<SalesTaxAnswerCase> {};

TEST_P(SalesTaxAnswerTest, IsTakenOnlyAsExactlyOneOfTheFourLetters) {
  // The script ends at the next question when the answer is taken, at this one again otherwise.
  enterTermsUntilTheScriptEnds("5\r" + std::string(GetParam().typed) + "\r");
  // Checked for both outcomes, which is why the refused cases carry an empty string instead of
  // leaving the field out of the comparison.
  EXPECT_EQ(deal.includeSalesTaxAnswer, GetParam().stored);
  if (GetParam().taken) {
    // "Down payment: $" is 15 characters long, so its answer starts at column 29 of row 9.
    expectCursorAt(9, 14 + 15);  // after "Down payment: $"
  } else {
    // The cursor is back where the answer starts, and the row holds the bare question. The
    // expected text drops the prompt's last character because row() trims trailing blanks.
    expectCursorAt(7, kAfterSalesTaxPrompt);
    EXPECT_EQ(row(7),
              "             " + std::string(kSalesTaxPrompt.substr(0, kSalesTaxPrompt.size() - 1)));
  }
}

// Beside the four letters, the cases cover an empty answer, wrong single letters, and longer words
// that begin with a good letter. "  n  " shows that blanks are removed before the comparison, so
// it counts as one letter.
INSTANTIATE_TEST_SUITE_P(
    Answers, SalesTaxAnswerTest,
    ::testing::Values(SalesTaxAnswerCase{"Y", true, "Y"}, SalesTaxAnswerCase{"y", true, "y"},
                      SalesTaxAnswerCase{"N", true, "N"}, SalesTaxAnswerCase{"n", true, "n"},
                      SalesTaxAnswerCase{"  n  ", true,
                                         "n"},  // the text conversion drops the blanks
                      SalesTaxAnswerCase{"yes", false, ""}, SalesTaxAnswerCase{"x", false, ""},
                      SalesTaxAnswerCase{"", false, ""}, SalesTaxAnswerCase{"No", false, ""},
                      SalesTaxAnswerCase{"YN", false, ""}));

// A number is refused differently from a letter: the message is written and the question is
// repeated below it, instead of being wiped and asked in place.
TEST_F(DealScreenTest, ARefusedNumberOnTheTaxScreenGoesThroughRedoFromStart) {
  enterTermsUntilTheScriptEnds("5%x\r");
  EXPECT_EQ(row(7), "Redo from start");
  // The repeated question starts at column 1, without the thirteen blanks that set the first one
  // at column 14.
  EXPECT_EQ(row(8), "State's sales tax rate (Ex. 5 = 5%):");
}

// --- the longest period the summary screen holds ---

struct LongestCase {
  const char* name;
  // Alters a fresh worked example before the check. A plain function pointer is enough, since no
  // case needs to carry data of its own.
  void (*change)(DealRecord& deal);
  // The candidate answer handed to longestPeriodRefusal; it is not stored in the record.
  float longest;
  // The notice expected, or empty when the period is accepted.
  std::string_view refusal;
};

// Leaves the worked example alone: a loan of 10175 at 12 %, periods from 1 year, tax and fees
// financed.
void nothing(DealRecord&) {}
// The example's tax is 525, so keeping it out adds the not-included line, which takes a row that a
// loan period could have used.
void taxOut(DealRecord& deal) { deal.includeSalesTaxAnswer = "N"; }
// With the rate at 0 the tax left out is 0 as well, so the answer "N" alone brings no line and
// costs no row.
void taxOutAtNoRate(DealRecord& deal) {
  deal.includeSalesTaxAnswer = "N";
  deal.salesTaxRate = 0.0F;
}
// A negative start makes the range pass through 0, and that period counts as a row too.
void fromMinusTwo(DealRecord& deal) { deal.shortestPeriod = -2.0F; }
void fromNine(DealRecord& deal) { deal.shortestPeriod = 9.0F; }
void noInterest(DealRecord& deal) { deal.interestRate = 0.0F; }
void noShortest(DealRecord& deal) { deal.shortestPeriod = 0.0F; }
// The balance before the down payment is 11175, so paying 20000 leaves the loan below zero and
// there is no table to fit.
void allDown(DealRecord& deal) { deal.downPayment = 20000.0F; }
// The same loan below zero, but now with the not-included line, to show that a line without a
// table is not a reason for refusal.
void allDownTaxOut(DealRecord& deal) {
  deal.downPayment = 20000.0F;
  deal.includeSalesTaxAnswer = "N";
}

// A count is written in as many digits as it has, between "At most " and the rest.
TEST(AtMostNotice, StatesTheCountInItsDigits) {
  // The count is a template argument, so each notice is a constant built at compile time. The four
  // counts cover one, two and three digits, with 9 and 10 on either side of the change in length.
  constexpr auto one = detail::atMostNotice<1>(" row");
  constexpr auto nine = detail::atMostNotice<9>(" rows fit");
  constexpr auto ten = detail::atMostNotice<10>(" rows fit");
  constexpr auto hundredTwo = detail::atMostNotice<102>("");
  // The notice is turned into a string through its iterators, so every character is compared,
  // including any stray one at the end.
  EXPECT_EQ(std::string(one.begin(), one.end()), "At most 1 row");
  EXPECT_EQ(std::string(nine.begin(), nine.end()), "At most 9 rows fit");
  EXPECT_EQ(std::string(ten.begin(), ten.end()), "At most 10 rows fit");
  // An empty rest must leave nothing after the digits, not even a blank.
  EXPECT_EQ(std::string(hundredTwo.begin(), hundredTwo.end()), "At most 102");
}

// Loan rows start on row 17 and the closing line has row 24, which leaves rows 17 to 23, seven in
// all. A range holds longest - shortest + 1 periods, so 1 to 8 is one too many.
constexpr std::string_view kSeven = "At most 7 loan periods fit on the summary screen";
// The not-included line follows the table and takes one of the seven rows, so six are left for
// periods.
constexpr std::string_view kSix = "At most 6 loan periods fit with the not-included line";

// The cases come mostly in pairs on either side of a limit. What counts is the number of periods
// and not the longest year: 9 to 15 gives 15 - 9 + 1 = 7 and fits, while 9 to 16 gives 8 and does
// not. Where no table is shown, even 30 years is accepted.
const LongestCase kLongestCases[] = {
    {"seven periods, everything financed", nothing, 7.0F, ""},
    {"eight periods", nothing, 8.0F, kSeven},
    {"six periods and the not-included line", taxOut, 6.0F, ""},
    {"seven periods and the not-included line", taxOut, 7.0F, kSix},
    {"a tax kept out at a rate of 0 has no line: seven fit", taxOutAtNoRate, 7.0F, ""},
    {"-2 to 5 is eight periods", fromMinusTwo, 5.0F, kSeven},
    {"-2 to 4 is seven", fromMinusTwo, 4.0F, ""},
    {"9 to 15 is seven", fromNine, 15.0F, ""},
    {"9 to 16 is eight", fromNine, 16.0F, kSeven},
    {"a shortest above the longest: no rows", fromNine, 3.0F, ""},
    {"a range without end stops at its most rows, refused", nothing, 1e30F, kSeven},
    {"no interest: no table, any range", noInterest, 30.0F, ""},
    {"no shortest period: no table", noShortest, 30.0F, ""},
    {"a longest of 0: no table", nothing, 0.0F, ""},
    {"nothing financed: no table", allDown, 30.0F, ""},
    {"nothing financed, the line alone", allDownTaxOut, 30.0F, ""},
};

TEST(LongestPeriod, IsRefusedWhenTheSummaryRowsWouldReachTheClosingLine) {
  for (const LongestCase& c : kLongestCases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, as the change function writes into it and would otherwise affect
    // the cases after it.
    DealRecord deal = workedExample();
    c.change(deal);
    // Copied after the change and before the call, so a difference found later can only come from
    // the check itself.
    const DealRecord before = deal;
    EXPECT_EQ(longestPeriodRefusal(deal, c.longest), c.refusal);
    // The totals are worked out on a copy: the rate is still the percentage typed.
    EXPECT_EQ(deal.salesTaxRate, before.salesTaxRate);
    EXPECT_EQ(deal.longestPeriod, before.longestPeriod);
    // The example starts without a loan amount; a value here would mean that the totals had been
    // written into the caller's record.
    EXPECT_EQ(deal.loanAmount, 0.0F);
  }
}

TEST_F(DealScreenTest, ARefusedLongestPeriodIsWipedAndTheNoticeGoesOnceOneIsTaken) {
  // Gives the deal a price to finance. The refusal depends on there being a loan table, so the
  // typed terms alone would not be enough to have ten periods turned down.
  deal = workedExample();
  // The longest period is answered twice: 10 is refused, because 1 to 10 years is ten rows, and 4
  // is then accepted.
  enterTerms("5\rY\r1000\r12\r1\r10\r4\r");
  EXPECT_EQ(deal.longestPeriod, 4.0F);
  // Only the 4 stands after the question; nothing is left of the refused 10.
  EXPECT_EQ(row(15), "             Longest loan period to analyze (Max: 5 Years): 4");
  // The rows under the question are blank again, so the refusal notice does not stay on the screen
  // with an accepted answer.
  EXPECT_EQ(row(16), "");
  EXPECT_EQ(row(17), "");
  expectCursorAt(16, 1);
}

// --- the summary screen ---

TEST_F(DealScreenTest, TheSummaryOfADealWithATradeInShowsEveryRowAndColumn) {
  // The expected figures can be followed by hand: (17000.50 - 4000) x 0.06 = 780.03 of tax, and
  // 17000.50 + 780.03 + 120 + 45 + 1500 - 4000 - 2000 = 13445.53 due. The tax is kept out of the
  // loan, so 13445.53 - 780.03 = 12665.50 is financed. Each loan cost is the total less that
  // amount: 13291.40 - 12665.50 = 625.90.
  showSummaryOf(dealWithATradeIn());
  EXPECT_EQ(rows(1, 25),
            (std::vector<std::string>{
                kTitleFrameTop,
                "\u2551                                 Summary Analysis                           "
                "  \u2551",
                kTitleFrameBottom,
                "",
                "Base price + options + Preparation:                    $17000.50",
                "Trade -in Allowance:                                   $-4000.00",
                "Balance owed on Trade-in:                              $ 1500.00",
                "Sales Tax @ 6 %:                                       $  780.03",
                "Registration Fee:                                      $  120.00",
                "Document Fees:                                         $   45.00",
                "Down Payment:                                          $-2000.00",
                "                                                       ---------",
                "Balance Due:                                           $13445.53",
                "Loan Amount:$12665.50           Interest rate: 9 %",
                "Years                Payment                   Total Loan          Loan Cost",
                "-----                -------                   ----------          ---------",
                " 1                 $ 1107.62                   $13291.40           $  625.90",
                " 2                 $  578.62                   $13886.88           $ 1221.38",
                " 3                 $  402.76                   $14499.34           $ 1833.84",
                " 4                 $  315.18                   $15128.71           $ 2463.21",
                " 5                 $  262.91                   $15774.90           $ 3109.40",
                "Sales tax fee not included in loan:$  780.03",
                "",
                "",
                "",
            }));
  // The frame in yellow on red, everything below it in yellow on black, with a black border.
  for (int rowNumber = 1; rowNumber <= console::kRows; ++rowNumber) {
    for (int column = 1; column <= console::kColumns; ++column) {
      expectColours(rowNumber, column, 14, rowNumber <= 3 ? 4 : 0);
    }
  }
  EXPECT_EQ(console.border(), 0);
  // Row 24 is left to the program's closing line.
  expectCursorAt(23, 1);
}

TEST_F(DealScreenTest, TheTermsTypedOnTheTaxScreenReachTheSummary) {
  deal = dealWithATradeIn();
  // All six terms are wiped from the example first, so the figures on the summary can come only
  // from the keys typed below. The price, the trade-in and the fees stay.
  deal.salesTaxRate = 0.0F;
  deal.includeSalesTaxAnswer.clear();
  deal.downPayment = 0.0F;
  deal.interestRate = 0.0F;
  deal.shortestPeriod = 0.0F;
  deal.longestPeriod = 0.0F;
  enterTerms("6\rN\r2000\r9\r1\r5\r");
  // The tax screen leaves the totals to its caller, so the test computes them between the two
  // screens.
  computeDealTotals(deal);
  showSummaryAnalysis(console, deal);
  // The tax keeps its own row and stays part of the balance due although it was answered "N"; only
  // the loan leaves it out.
  EXPECT_EQ(row(8), "Sales Tax @ 6 %:                                       $  780.03");
  EXPECT_EQ(row(11), "Down Payment:                                          $-2000.00");
  EXPECT_EQ(row(14), "Loan Amount:$12665.50           Interest rate: 9 %");
  EXPECT_EQ(row(21),
            " 5                 $  262.91                   $15774.90           $ 3109.40");
  EXPECT_EQ(row(22), "Sales tax fee not included in loan:$  780.03");
}

// The loan amount and the not-included line of each case, whatever the case of the letters.
struct InclusionCase {
  // Either letter in either case; the two answers act independently of each other.
  const char* salesTaxAnswer;
  const char* feesAnswer;
  // What remains to be financed once the tax and the fees answered with "N" or "n" are taken off
  // the balance of 10175.
  float loanAmount;
  const char* notIncludedRow;  // row 22, empty when there is no line
};
void PrintTo(const InclusionCase& c, std::ostream* out) {
  test_support::printCase(out, c.salesTaxAnswer, c.feesAnswer, c.loanAmount, c.notIncludedRow);
}

class LoanInclusionTest : public DealScreenTest,
                          public ::testing::WithParamInterface<InclusionCase> {};

TEST_P(LoanInclusionTest, GivesTheLoanAmountAndTheNotIncludedLine) {
  // The fees are 100 + 50 and the tax is 525, so the four possible loans are 10175, 10175 - 525 =
  // 9650, 10175 - 150 = 10025 and 10175 - 675 = 9500.
  DealRecord entered = workedExample();
  entered.includeSalesTaxAnswer = GetParam().salesTaxAnswer;
  entered.includeFeesAnswer = GetParam().feesAnswer;
  showSummaryOf(entered);
  // Exact equality is fine: these whole amounts are all held exactly by a float.
  EXPECT_EQ(deal.loanAmount, GetParam().loanAmount);
  EXPECT_EQ(row(22), GetParam().notIncludedRow);
  // The five periods fill rows 17 to 21. Without the line the cursor rests on row 22; with it, the
  // line takes row 22 and the cursor moves on to 23.
  expectCursorAt(std::string_view(GetParam().notIncludedRow).empty() ? 22 : 23, 1);
}

// 5 % of 10500 is 525; the amount sits in the same picture field as the money lines, hence the
// blanks after the "$".
constexpr char kTaxOut[] = "Sales tax fee not included in loan:$  525.00";
constexpr char kFeesOut[] = "Registration and Document fees not included in loan:$  150.00";
// One line with the sum, 525 + 150 = 675, when both are left out, not the two separate lines one
// after the other.
constexpr char kBothOut[] =
    "Sales tax, Registration, & Document fees not included in loan:$  675.00";

// All sixteen pairs of the four letters, so a comparison that misses one capitalisation in either
// answer fails here.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoanInclusionTest,
    ::testing::Values(
        InclusionCase{"Y", "Y", 10175.0F, ""}, InclusionCase{"y", "y", 10175.0F, ""},
        InclusionCase{"Y", "y", 10175.0F, ""}, InclusionCase{"y", "Y", 10175.0F, ""},
        InclusionCase{"N", "Y", 9650.0F, kTaxOut}, InclusionCase{"n", "y", 9650.0F, kTaxOut},
        InclusionCase{"N", "y", 9650.0F, kTaxOut}, InclusionCase{"n", "Y", 9650.0F, kTaxOut},
        InclusionCase{"Y", "N", 10025.0F, kFeesOut}, InclusionCase{"y", "n", 10025.0F, kFeesOut},
        InclusionCase{"Y", "n", 10025.0F, kFeesOut}, InclusionCase{"y", "N", 10025.0F, kFeesOut},
        InclusionCase{"N", "N", 9500.0F, kBothOut}, InclusionCase{"n", "n", 9500.0F, kBothOut},
        InclusionCase{"N", "n", 9500.0F, kBothOut}, InclusionCase{"n", "N", 9500.0F, kBothOut}));

TEST_F(DealScreenTest, TheLoanAmountLineCarriesTheLoanOfTheCase) {
  DealRecord entered = workedExample();
  entered.includeSalesTaxAnswer = "n";
  entered.includeFeesAnswer = "n";
  showSummaryOf(entered);
  // The loan amount is padded to five places before the point, so the rest of the line keeps its
  // column when the amount has a digit less.
  EXPECT_EQ(row(14), "Loan Amount:$ 9500.00           Interest rate: 12 %");
}

// A deal in which something is answered "no" but the amount left out comes to zero.
struct NothingLeftOutCase {
  const char* what;
  float salesTaxRate;
  const char* salesTaxAnswer;
  float registrationFees;
  float documentsFees;
  // The answer and the fees vary separately: the line depends on the amount left out as well as on
  // the letter.
  const char* feesAnswer;
};
void PrintTo(const NothingLeftOutCase& c, std::ostream* out) {
  test_support::printCase(out, c.what, c.salesTaxRate, c.salesTaxAnswer, c.registrationFees,
                          c.documentsFees, c.feesAnswer);
}

class NothingLeftOutTest : public DealScreenTest,
                           public ::testing::WithParamInterface<NothingLeftOutCase> {};

TEST_P(NothingLeftOutTest, WritesNoNotIncludedLine) {
  DealRecord entered = workedExample();
  entered.salesTaxRate = GetParam().salesTaxRate;
  entered.includeSalesTaxAnswer = GetParam().salesTaxAnswer;
  entered.registrationFees = GetParam().registrationFees;
  entered.documentsFees = GetParam().documentsFees;
  entered.includeFeesAnswer = GetParam().feesAnswer;
  showSummaryOf(entered);
  // The line is checked at its source first and then on the screen, which tells a wrong decision
  // apart from a wrong drawing.
  EXPECT_FALSE(notIncludedLine(deal).has_value()) << GetParam().what;
  EXPECT_EQ(row(22), "") << GetParam().what;
  expectCursorAt(22, 1);
}

// In the last case the fees are 100 and -100: their sum decides, so two fees that are not zero
// themselves still give no line.
INSTANTIATE_TEST_SUITE_P(Deals, NothingLeftOutTest,
                         ::testing::Values(NothingLeftOutCase{"tax excluded at a rate of 0", 0.0F,
                                                              "N", 100.0F, 50.0F, "Y"},
                                           NothingLeftOutCase{"fees excluded when there are none",
                                                              5.0F, "Y", 0.0F, 0.0F, "n"},
                                           NothingLeftOutCase{"fees that cancel out", 5.0F, "y",
                                                              100.0F, -100.0F, "N"}));

TEST_F(DealScreenTest, TheTaxRateRowShowsARateOfZero) {
  DealRecord entered = workedExample();
  entered.salesTaxRate = 0.0F;
  entered.includeSalesTaxAnswer = "n";
  showSummaryOf(entered);
  // The row is written even when there is no tax, so the rows below it keep their places.
  EXPECT_EQ(row(8), "Sales Tax @ 0 %:                                       $    0.00");
}

TEST_F(DealScreenTest, WithoutATradeInOrADownPaymentTheirRowsShowZeroWithoutAMinusSign) {
  DealRecord entered = workedExample();
  entered.downPayment = 0.0F;
  showSummaryOf(entered);
  // These rows show deductions as negative amounts. Negating a floating-point zero gives a
  // negative zero, so the expected text makes sure that no minus sign appears for a deduction of
  // nothing.
  EXPECT_EQ(row(6), "Trade -in Allowance:                                   $    0.00");
  EXPECT_EQ(row(7), "Balance owed on Trade-in:                              $    0.00");
  EXPECT_EQ(row(11), "Down Payment:                                          $    0.00");
  // 10500 + 525 + 100 + 50 = 11175, with nothing taken off.
  EXPECT_EQ(row(13), "Balance Due:                                           $11175.00");
}

TEST_F(DealScreenTest, AnAllowanceAboveTheSubtotalShowsANegativeTaxWithItsMinusSign) {
  DealRecord entered = workedExample();
  entered.basePrice = 1000.0F;
  entered.prepAndDestination = 100.0F;
  entered.tradeInAnswer = "Y";
  // The allowance is 400 above the subtotal of 1100, so the tax is worked on -400: 5 % of it is
  // -20. The negative tax is kept and lowers the balance; it is not cut off at zero.
  entered.tradeInAllowance = 1500.0F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(5, 15), (std::vector<std::string>{
                             "Base price + options + Preparation:                    $ 1100.00",
                             "Trade -in Allowance:                                   $-1500.00",
                             "Balance owed on Trade-in:                              $    0.00",
                             "Sales Tax @ 5 %:                                       $  -20.00",
                             "Registration Fee:                                      $  100.00",
                             "Document Fees:                                         $   50.00",
                             "Down Payment:                                          $-1000.00",
                             "                                                       ---------",
                             "Balance Due:                                           $-1270.00",
                             "",  // a loan below zero: no table
                             "",
                         }));
  // Nothing follows the balance on row 13, since everything is financed and no not-included line
  // is due either.
  expectCursorAt(14, 1);
}

TEST_F(DealScreenTest, ARateOfZeroLeavesOutTheTableButNotTheNotIncludedLine) {
  DealRecord entered = workedExample();
  // A rate of 0 switches off the whole table, its heading and the loan amount line included.
  entered.interestRate = 0.0F;
  entered.includeSalesTaxAnswer = "N";
  showSummaryOf(entered);
  EXPECT_EQ(row(13), "Balance Due:                                           $10175.00");
  // The line moves up to row 14, where the loan amount line would otherwise stand.
  EXPECT_EQ(rows(14, 16), (std::vector<std::string>{kTaxOut, "", ""}));
  expectCursorAt(15, 1);
}

TEST_F(DealScreenTest, ALoanOfZeroOrLessLeavesOutTheTableButNotTheNotIncludedLine) {
  // The first payment brings the loan to exactly 0 and the second to -1500, so both the limit
  // itself and a value below it are covered.
  for (float downPayment : {10500.0F, 12000.0F}) {  // the loan of both out is 10500 - downPayment
    DealRecord entered = workedExample();
    entered.downPayment = downPayment;
    entered.includeSalesTaxAnswer = "n";
    entered.includeFeesAnswer = "N";
    showSummaryOf(entered);
    // Guards the premise of the test: if the example's figures changed and left a loan, the
    // failure would show here and not just as unexpected rows.
    EXPECT_LE(deal.loanAmount, 0.0F);
    EXPECT_EQ(rows(14, 15), (std::vector<std::string>{kBothOut, ""})) << downPayment;
    expectCursorAt(15, 1);
  }
}

TEST_F(DealScreenTest, AShortestPeriodAboveTheLongestShowsTheHeadingAndUnderlineOnly) {
  DealRecord entered = workedExample();
  // Both periods are other than zero, so the table counts as shown, yet stepping from 3 up to 1
  // gives no period to write.
  entered.shortestPeriod = 3.0F;
  entered.longestPeriod = 1.0F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(14, 17),
            (std::vector<std::string>{
                "Loan Amount:$10175.00           Interest rate: 12 %",
                "Years                Payment                   Total Loan          Loan Cost",
                "-----                -------                   ----------          ---------",
                "",
            }));
  expectCursorAt(17, 1);
}

// The loan rows start under the heading's underline, after the money lines, and the longest
// range the refusal lets through fills the rows down to the one above the closing line without
// scrolling the title frame away.
TEST_F(DealScreenTest, TheLongestRangeLetThroughFillsTheLoanRowsUpToTheClosingLine) {
  DealRecord entered = workedExample();
  // Starting at 1 makes the last period equal to the number of rows, so the year on the last line
  // can be compared with the row count.
  entered.shortestPeriod = 1.0F;
  const auto longest = static_cast<float>(kSummaryLoanRows);
  // An assertion that stops the test: drawing a range that does not fit would make the checks
  // below meaningless.
  ASSERT_EQ(longestPeriodRefusal(entered, longest), "");
  // One year more is refused, which proves that the range drawn below is the largest and not just
  // one that happens to fit.
  EXPECT_EQ(longestPeriodRefusal(entered, longest + 1.0F), kPeriodsFitOnScreen);
  entered.longestPeriod = longest;
  showSummaryOf(entered);
  // The top of the frame is still on row 1, so nothing has scrolled.
  EXPECT_EQ(row(1), kTitleFrameTop);
  EXPECT_EQ(row(kSummaryMoneyRow),
            "Base price + options + Preparation:                    $10500.00");
  EXPECT_EQ(row(kFirstSummaryLoanRow - 1),
            "-----                -------                   ----------          ---------");
  EXPECT_EQ(row(kFirstSummaryLoanRow).substr(0, 2), " 1");
  // The blank in front is the place of the sign, as for every period that is not negative; it is
  // followed by the last year.
  EXPECT_EQ(row(kClosingLineRow - 1).substr(0, 2), " " + std::to_string(kSummaryLoanRows));
  EXPECT_EQ(row(kClosingLineRow), "");
  // The cursor waits on the closing line's row, which is still empty for the caller's text.
  expectCursorAt(kClosingLineRow, 1);
}

TEST_F(DealScreenTest, APeriodWithoutAPaymentSaysSoInWordsAndTheOtherRowsStayRight) {
  DealRecord entered = workedExample();
  // The range runs -1, 0, 1, 2. For -1 the payment is negative and so is the number of months, so
  // their product, the total, is positive: about -802.29 x -12 = 9627.44. The cost is then 9627.44
  // - 10175 = -547.56.
  entered.shortestPeriod = -1.0F;
  entered.longestPeriod = 2.0F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(17, 21),
            (std::vector<std::string>{
                "-1                 $ -802.29                   $ 9627.44           $ -547.56",
                " 0                 No payment can be computed for this period",
                " 1                 $  904.04                   $10848.44           $  673.44",
                " 2                 $  478.97                   $11495.34           $ 1320.34",
                "",
            }));
}

TEST_F(DealScreenTest, ARateOfMinus1200GivesNoPaymentInWordsOnEveryRow) {
  DealRecord entered = workedExample();
  // -1200 % a year is -100 % a month, so the monthly growth factor 1 + rate is 0 and no discount
  // can be computed from it. The rate is not zero, so the table is still shown, with words in each
  // row. The minus sign takes the blank before the rate.
  entered.interestRate = -1200.0F;
  entered.longestPeriod = 2.0F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(14, 19),
            (std::vector<std::string>{
                "Loan Amount:$10175.00           Interest rate:-1200 %",
                "Years                Payment                   Total Loan          Loan Cost",
                "-----                -------                   ----------          ---------",
                " 1                 No payment can be computed for this period",
                " 2                 No payment can be computed for this period",
                "",
            }));
}

TEST_F(DealScreenTest, EachFractionalPeriodShowsItsOwnPayment) {
  DealRecord entered = workedExample();
  // The periods go up by whole years from the start, 1.5, 2.5, 3.5, and the last is included.
  // Totals come from the unrounded payment: 620.49 x 18 months would be 11168.82, while the row
  // shows 11168.86.
  entered.shortestPeriod = 1.5F;
  entered.longestPeriod = 3.5F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(17, 19),
            (std::vector<std::string>{
                " 1.5               $  620.49                   $11168.86           $  993.86",
                " 2.5               $  394.26                   $11827.86           $ 1652.86",
                " 3.5               $  297.88                   $12510.94           $ 2335.94",
            }));
}

// What the manual page says of amounts wider than their field: the loan cost is the last item of
// its row, so a cost shown in more than 13 characters (from $99,999,999.995, "$%100000000.00")
// runs past column 80 and its row takes two lines; below that every row stays on its line.
TEST_F(DealScreenTest, ALoanCostFromAHundredMillionRunsItsRowOntoASecondLine) {
  DealRecord entered = workedExample();
  // Large enough for every amount to overflow its picture, which puts a "%" in front of the
  // number. The cost field starts at column 68: "$%69494720.00" has 13 characters and ends exactly
  // in column 80, while "$%136251456.00" has 14, so its last "0" lands on the next row.
  entered.basePrice = 1.0e9F;
  entered.shortestPeriod = 1.0F;
  entered.longestPeriod = 2.0F;
  showSummaryOf(entered);
  EXPECT_EQ(rows(17, 20),
            (std::vector<std::string>{
                " 1                 $%93291200.00               $% 1119.49E+06      $%69494720.00",
                " 2                 $%49427132.00               $% 1186.25E+06      $%136251456.0",
                "0",
                "",
            }));
}

TEST_F(DealScreenTest, MoreThanFivePeriodsScrollTheScreenAboveTheClosingLine) {
  // A stored deal's range may hold more rows than fit (a range typed at the question cannot).
  DealRecord entered = workedExample();
  // Brings in the line after the table, so that nine lines have to go where seven rows are free.
  entered.includeSalesTaxAnswer = "N";
  entered.longestPeriod = 8.0F;
  showSummaryOf(entered);
  // Eight periods from row 17 and the line after them: the rows above the closing line's row 24
  // scroll by two, and rows 24 and 25 stay empty.
  EXPECT_EQ(row(1), kTitleFrameBottom);
  // The bottom edge of the frame has moved from row 3 to row 1, and every line after it is two
  // rows higher as well: the loan amount is on row 12 instead of 14.
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Base price + options + Preparation:                    $10500.00");
  EXPECT_EQ(row(12), "Loan Amount:$ 9650.00           Interest rate: 12 %");
  EXPECT_EQ(row(15),
            " 1                 $  857.39                   $10288.69           $  638.69");
  EXPECT_EQ(row(22),
            " 8                 $  156.84                   $15056.63           $ 5406.63");
  EXPECT_EQ(row(23), kTaxOut);
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "");
  expectCursorAt(24, 1);
  // The two last rows are kept out of the scrolling, yet the window reaches down to row 25 again
  // when the summary is done, so later output has the whole screen.
  EXPECT_EQ(console.windowBottom(), 25);
}

TEST_F(DealScreenTest, AStoredRangeOfFiftyPeriodsEndsWithTheLineThatTenAreNotShown) {
  DealRecord entered = workedExample();
  entered.includeSalesTaxAnswer = "N";
  entered.shortestPeriod = 1.0F;
  // Fifty periods are more than the forty that a table computes, so 50 - 40 = 10 are counted in a
  // line of words under the last row.
  entered.longestPeriod = 50.0F;
  showSummaryOf(entered);
  // Just the first four columns are read: the year between its sign place and the blank after it.
  EXPECT_EQ(rowText(console, 21, 1, 4), " 40 ");
  EXPECT_EQ(row(22), "10 more loan periods (41 to 50 years) are not shown");
  EXPECT_EQ(row(23), kTaxOut);  // the not-included line keeps its place after the table
  EXPECT_EQ(row(24), "");
  expectCursorAt(24, 1);
}

TEST_F(DealScreenTest, AnEndlessRangeFinishesWithItsLastRowsAboveTheClosingLine) {
  DealRecord entered = workedExample();
  // Fees and tax are financed here, so no further line follows and the notice itself is the last
  // line above the closing one. Taking 40 from 1E+30 changes nothing in a float, so the count and
  // the last year read alike.
  entered.longestPeriod = 1e30F;
  showSummaryOf(entered);
  // Forty rows, the last of them (40 years) on row 22, then on row 23 the line that says how
  // many periods are not shown; the closing line's row left empty.
  EXPECT_EQ(row(23), "1E+30 more loan periods (41 to 1E+30 years) are not shown");
  EXPECT_EQ(rowText(console, 22, 1, 4), " 40 ");
  EXPECT_EQ(rowText(console, 21, 1, 4), " 39 ");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "");
  expectCursorAt(24, 1);
}

TEST_F(DealScreenTest, TheSummaryOfAStoredDealShowsTheStoredTotalsAsTheyAre) {
  // A deal read back from a file: the rate is already the fraction, the totals are not redone.
  deal = workedExample();
  // The rate row below shows 5 again, so the summary turns the fraction back into a percentage for
  // display.
  deal.salesTaxRate = 0.05F;
  deal.subtotal = 10500.0F;
  deal.salesTax = 525.0F;
  deal.balanceDue = 10175.0F;
  deal.loanAmount = 10175.0F;
  deal.basePrice = 0.0F;  // not read by the summary
  // Called directly and not through showSummaryOf, which would compute the totals anew and treat
  // 0.05 as a percentage.
  showSummaryAnalysis(console, deal);
  EXPECT_EQ(row(5), "Base price + options + Preparation:                    $10500.00");
  EXPECT_EQ(row(8), "Sales Tax @ 5 %:                                       $  525.00");
  EXPECT_EQ(row(17),
            " 1                 $  904.04                   $10848.44           $  673.44");
  // Drawing leaves the record alone, so the same deal can be shown again.
  EXPECT_EQ(deal.salesTaxRate, 0.05F);
}

TEST_F(DealScreenTest, TheSummaryClearsWhatTheScreenBeforeLeft) {
  // Yellow on red, so that leftover colours can be told from the summary's black background.
  console.setColours(14, 4);
  // The text covers columns 10 to 18 of row 20, the gap between the year and the payment in column
  // 20 of a loan row. Comparing the full row therefore shows whether any of it survived.
  console.placeCursor(20, 10);
  console.writeText("left over");
  showSummaryOf(workedExample());
  EXPECT_EQ(row(20),
            " 4                 $  267.95                   $12861.45           $ 2686.45");
  EXPECT_EQ(row(23), "");
  // Row 23 lies below the five loan rows and gets no text from the summary, so its black
  // background comes from the clearing.
  expectColours(23, 10, 14, 0);
}

// --- the lines shared with the printed analysis ---

TEST(LoanLinesOnPaper, AreTheScreensLinesEndedWithCarriageReturnAndLineFeed) {
  // Used as an object here and not as a base, since no console screen is drawn: only its channel
  // and its printer are needed.
  test_support::ScriptedRun desk;
  DealRecord deal = workedExample();
  // A shortest period of 0 would keep the table off the screen, but the row writers are called
  // directly, which puts the row in words on paper as well.
  deal.shortestPeriod = 0.0F;
  deal.longestPeriod = 1.0F;
  deal.includeFeesAnswer = "n";
  // Has to precede the writers: the rows need the loan amount, here 10175 - 150 = 10025 as the
  // fees are kept out. The cost of year 1 follows from it: 10688.51 - 10025 = 663.51.
  computeDealTotals(deal);
  // The writers take an open channel and do not open or close it themselves, so the caller chooses
  // the device and decides when the job ends.
  desk.channel.open(console::Device::printer(1));
  writeLoanHeading(desk.channel);
  writeLoanRows(desk.channel, computeLoanTable(deal));
  writeNotIncludedLine(desk.channel, deal);
  desk.channel.close();
  // Every line, the last one too, ends with "\r\n"; the columns match those of the screen.
  EXPECT_EQ(desk.binding.printed(1),
            "Years                Payment                   Total Loan          Loan Cost\r\n"
            "-----                -------                   ----------          ---------\r\n"
            " 0                 No payment can be computed for this period\r\n"
            " 1                 $  890.71                   $10688.51           $  663.51\r\n"
            "Registration and Document fees not included in loan:$  150.00\r\n");
}

TEST(LoanLinesOnPaper, NoNotIncludedLineWhenEverythingIsFinanced) {
  test_support::ScriptedRun desk;
  DealRecord deal = workedExample();
  computeDealTotals(deal);
  desk.channel.open(console::Device::printer(1));
  writeNotIncludedLine(desk.channel, deal);
  desk.channel.close();
  // Not even an empty line is sent, so a caller may write the line unconditionally.
  EXPECT_EQ(desk.binding.printed(1), "");
}

}  // namespace
}  // namespace deal
