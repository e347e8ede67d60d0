// The summary screen holds its loan rows and its not-included line above Kelbrit's closing line:
// a range that would reach row 24 is refused at the longest period, with a notice saying how
// many periods fit, and asked again at its place. Every screen is read whole, rows 1 to 25.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelbrit/kelbrit.h"
#include "tests/support/deal_answers.h"
#include "tests/support/flow_deals.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace kelbrit {
namespace {

// The worked deal: 10000 with 500 preparation, fees of 100 and 50 financed, no options, no
// trade-in, 5 % tax, 1000 down, 12 %.
const std::string kToTheSalesTaxAnswer = [] {
  // Built with the helpers the other flow tests use, so a change to the entry questions reaches
  // these keys too. The leading space answers the banner, and the keys stop right after the tax
  // rate because the next answer, whether the tax is financed, differs from case to case.
  deal::DealRecord deal = withoutOptions(kelvoDeal());
  deal.basePrice = 10000.0F;
  return " " + vehicleAnswers(deal) + optionAnswers(deal) + costAnswers(deal) +
         tradeInAnswers(deal) + answers({typedNumber(deal.salesTaxRate)});
}();

// Rows 1 to 13, the same in every case. Balance Due is 10500 + 525 + 100 + 50 - 1000 = 10175 and
// keeps the sales tax in it even when the tax is not financed; only the loan amount below changes.
const std::vector<std::string> kSummaryTop = {
    "\u2554" + console::box::horizontal(78) + "\u2557",
    "\u2551                                 Summary Analysis                             \u2551",
    "\u255a" + console::box::horizontal(78) + "\u255d",
    "",
    "Base price + options + Preparation:                    $10500.00",
    "Trade -in Allowance:                                   $    0.00",
    "Balance owed on Trade-in:                              $    0.00",
    "Sales Tax @ 5 %:                                       $  525.00",
    "Registration Fee:                                      $  100.00",
    "Document Fees:                                         $   50.00",
    "Down Payment:                                          $-1000.00",
    "                                                       ---------",
    "Balance Due:                                           $10175.00",
};
const std::string kHeading =
    "Years                Payment                   Total Loan          Loan Cost";
const std::string kUnderline =
    "-----                -------                   ----------          ---------";
const std::string kTaxIncluded = "Loan Amount:$10175.00           Interest rate: 12 %";
// 10175 less the 525 of sales tax, which the buyer then pays outside the loan.
const std::string kTaxOut = "Loan Amount:$ 9650.00           Interest rate: 12 %";
const std::string kTaxOutLine = "Sales tax fee not included in loan:$  525.00";
const std::string kClosing = std::string(24, ' ') + "Do you want a printed analysis Y/N";

// The rows of the worked deal's loan, the tax financed (10175) and the tax kept out (9650).
const std::string k1 =
    " 1                 $  904.04                   $10848.44           $  673.44";
// Total Loan comes from the unrounded payment: 24 times the printed 478.97 would be 11495.28, not
// 11495.34. Loan Cost is the total less the loan amount, 11495.34 - 10175 = 1320.34.
const std::string k2 =
    " 2                 $  478.97                   $11495.34           $ 1320.34";
const std::string k3 =
    " 3                 $  337.96                   $12166.40           $ 1991.40";
const std::string k4 =
    " 4                 $  267.95                   $12861.45           $ 2686.45";
const std::string k5 =
    " 5                 $  226.34                   $13580.24           $ 3405.24";
const std::string k6 =
    " 6                 $  198.92                   $14322.47           $ 4147.47";
const std::string k7 =
    " 7                 $  179.62                   $15087.79           $ 4912.79";
// Same periods and rate on the smaller loan, so the cost is taken from 9650: 10288.69 - 9650 =
// 638.69.
const std::string kOut1 =
    " 1                 $  857.39                   $10288.69           $  638.69";
const std::string kOut2 =
    " 2                 $  454.26                   $10902.22           $ 1252.22";
const std::string kOut3 =
    " 3                 $  320.52                   $11538.65           $ 1888.65";
const std::string kOut4 =
    " 4                 $  254.12                   $12197.83           $ 2547.83";
const std::string kOut5 =
    " 5                 $  214.66                   $12879.54           $ 3229.54";
const std::string kOut6 =
    " 6                 $  188.66                   $13583.47           $ 3933.47";
// A fractional period counts in months: 1.5 years are 18 payments of about 620.49.
const std::string kHalf1 =
    " 1.5               $  620.49                   $11168.86           $  993.86";
const std::string kHalf2 =
    " 2.5               $  394.26                   $11827.86           $ 1652.86";
const std::string kHalf3 =
    " 3.5               $  297.88                   $12510.94           $ 2335.94";
const std::string kHalf4 =
    " 4.5               $  244.78                   $13217.89           $ 3042.89";
const std::string kHalf5 =
    " 5.5               $  211.34                   $13948.44           $ 3773.44";
const std::string kHalf6 =
    " 6.5               $  188.49                   $14702.27           $ 4527.27";
const std::string kHalf7 =
    " 7.5               $  171.99                   $15478.98           $ 5303.98";

// The 5 in the prompt is wording only as far as these cases go: 6, 7 and 7.9 are all taken as the
// longest period.
const std::string kLongestPrompt =
    std::string(13, ' ') + "Longest loan period to analyze (Max: 5 Years):";
// Loan rows start at row 17, under the loan amount, heading and underline on rows 14 to 16. The
// closing line holds row 24, which leaves rows 17 to 23, seven in all.
const std::string kSevenFit =
    std::string(13, ' ') + "At most 7 loan periods fit on the summary screen";
// The not-included line follows directly after the last loan row and uses up one of the seven, so
// six remain.
const std::string kSixFit =
    std::string(13, ' ') + "At most 6 loan periods fit with the not-included line";

// One range of periods: the keys that give it, the refusal expected on the way, if any, and the
// lower half of the final summary. An empty refusedLongest skips the check of the refusal, and
// refusedNotice is then unused.
struct FitCase {
  const char* name;
  std::string salesTaxAnswer;
  std::string shortest;
  std::string refusedLongest;      // empty: the longest is taken at once
  std::string refusedNotice;       // row 16 while the longest is asked again
  std::string longest;             // the longest that is taken
  // Needs exactly twelve entries, blank rows included, to make 25 with the thirteen of
  // kSummaryTop; the closing line is the eleventh, row 24.
  std::vector<std::string> below;  // rows 14 to 25 of the summary
};

// The cases lie on both sides of the limit. Periods step by one year from the shortest, so 1.5 to
// 7.9 gives 1.5 to 7.5, seven rows, while 1.5 to 8.5 gives eight and is refused. The list copies
// the strings above when it is initialised, so it must stay below them.
const std::vector<FitCase> kCases = {
    {"2 to 6, all financed",
     "y",
     "2",
     "",
     "",
     "6",
     {kTaxIncluded, kHeading, kUnderline, k2, k3, k4, k5, k6, "", "", kClosing, ""}},
    {"2 to 6 with the not-included line",
     "n",
     "2",
     "",
     "",
     "6",
     {kTaxOut, kHeading, kUnderline, kOut2, kOut3, kOut4, kOut5, kOut6, kTaxOutLine, "", kClosing,
      ""}},
    {"1 to 7, all financed: row 23 is the last row",
     "y",
     "1",
     "",
     "",
     "7",
     {kTaxIncluded, kHeading, kUnderline, k1, k2, k3, k4, k5, k6, k7, kClosing, ""}},
    {"1 to 7 with the not-included line is refused; 1 to 6 is taken",
     "n",
     "1",
     "7",
     kSixFit,
     "6",
     {kTaxOut, kHeading, kUnderline, kOut1, kOut2, kOut3, kOut4, kOut5, kOut6, kTaxOutLine,
      kClosing, ""}},
    {"1 to 8 is refused; 1 to 7 is taken",
     "y",
     "1",
     "8",
     kSevenFit,
     "7",
     {kTaxIncluded, kHeading, kUnderline, k1, k2, k3, k4, k5, k6, k7, kClosing, ""}},
    {"1 to 12 is refused; 1 to 5 is taken",
     "y",
     "1",
     "12",
     kSevenFit,
     "5",
     {kTaxIncluded, kHeading, kUnderline, k1, k2, k3, k4, k5, "", "", kClosing, ""}},
    {"1.5 to 7.9, seven fractional periods, fit",
     "y",
     "1.5",
     "",
     "",
     "7.9",
     {kTaxIncluded, kHeading, kUnderline, kHalf1, kHalf2, kHalf3, kHalf4, kHalf5, kHalf6, kHalf7,
      kClosing, ""}},
    {"1.5 to 8.5, eight fractional periods, is refused; 1.5 to 7.5 is taken",
     "y",
     "1.5",
     "8.5",
     kSevenFit,
     "7.5",
     {kTaxIncluded, kHeading, kUnderline, kHalf1, kHalf2, kHalf3, kHalf4, kHalf5, kHalf6, kHalf7,
      kClosing, ""}},
};

// The keys up to the longest-period question: the financing answer, 1000 down, 12 % and the
// shortest period.
std::string termsUpToLongest(const FitCase& c) {
  return kToTheSalesTaxAnswer + c.salesTaxAnswer + "\r1000\r12\r" + c.shortest + "\r";
}

// A case with a refusal runs twice, once stopping at the repeated question and once going on to
// the summary. Running out of keys throws ScriptExhausted, which is how a run halts at a question
// with its screen still there to read.
TEST(SummaryFit, TheRowsAndTheNotIncludedLineStayAboveTheClosingLine) {
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.refusedLongest.empty()) {
      // The refused answer is wiped and the notice stands on the row below the question.
      test_support::ScriptedRun asking(console::TreatedErrors::DeviceAndDiskErrors);
      EXPECT_THROW(asking.run(termsUpToLongest(c) + c.refusedLongest + "\r", runKelbrit),
                   test_support::ScriptExhausted);
      // The whole row must equal the bare prompt, so a digit left over from the refused answer
      // would fail here.
      EXPECT_EQ(test_support::trimmedRow(asking.console, 15), kLongestPrompt);
      EXPECT_EQ(test_support::trimmedRow(asking.console, 16), c.refusedNotice);
      EXPECT_EQ(test_support::trimmedRow(asking.console, 17), "");
      EXPECT_EQ(asking.console.row(), 15);
      // 13 blanks and 46 characters fill columns 1 to 59, and one blank follows before the answer.
      EXPECT_EQ(asking.console.column(), 61);  // right after the prompt
    }
    test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
    std::string keys = termsUpToLongest(c);
    // The refused answer is typed in this run too, so the comparison below also proves that
    // neither it nor its notice leaves a trace on the summary.
    if (!c.refusedLongest.empty()) keys += c.refusedLongest + "\r";
    EXPECT_THROW(run.run(keys + c.longest + "\r", runKelbrit), test_support::ScriptExhausted);
    std::vector<std::string> expected = kSummaryTop;
    expected.insert(expected.end(), c.below.begin(), c.below.end());
    // Comparing all 25 rows at once also catches a stray row, such as a loan row too many or a
    // leftover prompt.
    EXPECT_EQ(test_support::trimmedRows(run.console, 1, 25), expected);
    // The row texts carry no colours, so the closing question's 34 characters, columns 25 to 58,
    // are checked apart for yellow on red.
    test_support::expectColours(run.console.frame(), 24, 25, 58, 14, 4);
  }
}

}  // namespace
}  // namespace kelbrit
