// The deal's totals and the loan table, against figures worked out by hand.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "deal/summary.h"
#include "example_deals.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace deal {
namespace {

using console::formatPicture;
using examples::workedExample;

// An amount as the screen and the printout show it.
std::string money(float amount) { return formatPicture("$#####.##", amount); }

// Compares amounts as text rounded to the cent, so a difference in the last bits of a float does
// not fail a test while a wrong cent does.
std::string rowText(const LoanRow& row) {
  return money(row.monthlyPayment) + " / " + money(row.totalLoan) + " / " + money(row.loanCost);
}

// Each row of a loan table as rowText shows it.
std::vector<std::string> shownRows(const std::vector<LoanRow>& rows) {
  std::vector<std::string> shown;
  // The order of the table is kept, so a list comparison also checks that the periods come in
  // ascending order.
  for (const LoanRow& row : rows) shown.push_back(rowText(row));
  return shown;
}

// The worked example over the periods from `shortest` to `longest` years, its totals computed.
DealRecord workedExampleOver(float shortest, float longest) {
  DealRecord deal = workedExample();
  deal.shortestPeriod = shortest;
  deal.longestPeriod = longest;
  // The loan table reads the loan amount from the record, so the totals have to be there before
  // any test asks for rows.
  computeDealTotals(deal);
  return deal;
}

TEST(DealTotals, TheWorkedExampleComesOutToTheCent) {
  DealRecord deal = workedExample();
  computeDealTotals(deal);
  // Compared with a small tolerance, as the fraction comes from a calculation on the typed 5.
  EXPECT_FLOAT_EQ(deal.salesTaxRate, 0.05F);
  EXPECT_EQ(money(deal.subtotal), "$10500.00");
  EXPECT_EQ(money(deal.salesTax), "$  525.00");
  // 10500 + 525 + 100 + 50 - 1000 = 10175. Nothing is left out of the loan, so the loan amount is
  // the same.
  EXPECT_EQ(money(deal.balanceDue), "$10175.00");
  EXPECT_EQ(money(deal.loanAmount), "$10175.00");
  ASSERT_TRUE(tableShown(deal));
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  // Each cost is the total less the loan: 10848.44 - 10175 = 673.44. The total is worked out
  // before rounding, which is why it is not exactly twelve times the payment shown.
  EXPECT_EQ(shownRows(rows), (std::vector<std::string>{
                                 "$  904.04 / $10848.44 / $  673.44",
                                 "$  478.97 / $11495.34 / $ 1320.34",
                                 "$  337.96 / $12166.40 / $ 1991.40",
                                 "$  267.95 / $12861.45 / $ 2686.45",
                                 "$  226.34 / $13580.24 / $ 3405.24",
                             }));
}

// --- the options total ---

TEST(DealTotals, TheOptionsTotalStopsAtTheEndWordAndCountsAnOptionNamedExit) {
  // The sum runs 1200 + 300 + 350.50 = 1850.50 and stops at the fourth slot, so the 999 behind the
  // marker is not counted. The subtotal becomes 10500 + 1850.50 = 12350.50.
  DealRecord deal = workedExample();
  deal.options[0] = {"Sunroof", 1200.0F};
  deal.options[1] = {"Exit", 300.0F};  // another capitalisation: an ordinary option
  deal.options[2] = {"Alloy wheels", 350.5F};
  deal.options[3] = {"exit", 0.0F};  // the end marker
  deal.options[4] = {"Left over", 999.0F};
  computeDealTotals(deal);
  EXPECT_EQ(money(deal.optionsTotal), "$ 1850.50");
  EXPECT_EQ(money(deal.subtotal), "$12350.50");
}

TEST(DealTotals, AnEndMarkerInTheFirstSlotLeavesNoOptions) {
  DealRecord deal = workedExample();
  // The end word counts in capitals as well as in small letters; only the mixed "Exit" of the test
  // above is taken as an option.
  deal.options[0] = {"EXIT", 0.0F};
  deal.options[1] = {"Never read", 500.0F};
  EXPECT_EQ(addUpOptions(deal), 0.0F);
}

TEST(DealTotals, AHundredOptionsWithoutAnEndMarkerAreAllCounted) {
  DealRecord deal = workedExample();
  // Every slot is overwritten, so no marker remains and the sum has to stop at the end of the
  // array: 100 x 12.50 = 1250.
  for (OptionEntry& option : deal.options) option = {"Mat", 12.5F};
  EXPECT_EQ(money(addUpOptions(deal)), "$ 1250.00");
}

// --- the sales tax ---

TEST(DealTotals, AnAllowanceAboveTheSubtotalGivesANegativeTax) {
  DealRecord deal = workedExample();
  deal.basePrice = 1000.0F;
  deal.prepAndDestination = 100.0F;
  deal.tradeInAnswer = "Y";
  deal.tradeInAllowance = 1500.0F;
  // The tax is taken on the subtotal less the allowance: (1100 - 1500) x 0.05 = -20.
  computeDealTotals(deal);
  EXPECT_EQ(money(deal.subtotal), "$ 1100.00");
  EXPECT_EQ(money(deal.salesTax), "$  -20.00");
  // 1100 - 20 + 100 + 50 + (0 - 1500 - 1000)
  EXPECT_EQ(money(deal.balanceDue), "$-1270.00");
  // Everything is financed, so the loan equals the negative balance and there is nothing to repay.
  EXPECT_FALSE(tableShown(deal));
}

TEST(DealTotals, TheBalanceOwedOnTheTradeIsAddedAndTheFeesAlwaysBelongToTheBalance) {
  DealRecord deal = workedExample();
  deal.tradeInAnswer = "Y";
  deal.tradeInAllowance = 2500.0F;
  deal.tradeBalanceOwed = 800.0F;
  // Touches the loan only: the balance of 8350 still contains the fees of 150, and the loan is
  // 8350 - 150 = 8200.
  deal.includeFeesAnswer = "n";
  computeDealTotals(deal);
  // (10500 - 2500) x 0.05 = 400; 10500 + 400 + 100 + 50 + (800 - 2500 - 1000) = 8350
  EXPECT_EQ(money(deal.salesTax), "$  400.00");
  EXPECT_EQ(money(deal.balanceDue), "$ 8350.00");
  EXPECT_EQ(money(deal.loanAmount), "$ 8200.00");
}

// --- whether the table is shown ---

struct TableShownCase {
  const char* what;
  // In percent a year; any value but zero allows the table, negative ones included.
  float interestRate;
  float shortest;
  float longest;
  float downPayment;  // the worked example's balance before the down payment is 11175
  // Whether the table is to be shown at all, which is not the same as whether it has rows.
  bool shown;
};
void PrintTo(const TableShownCase& c, std::ostream* out) {
  test_support::printCase(out, c.what, c.interestRate, c.shortest, c.longest, c.downPayment,
                          c.shown);
}

// No screen is needed here, so the plain parameterised base is enough.
class TableShownTest : public testing::TestWithParam<TableShownCase> {};

TEST_P(TableShownTest, NeedsALoanAboveZeroAndARateAndBothPeriodsOtherThanZero) {
  DealRecord deal = workedExample();
  deal.interestRate = GetParam().interestRate;
  deal.shortestPeriod = GetParam().shortest;
  deal.longestPeriod = GetParam().longest;
  deal.downPayment = GetParam().downPayment;
  // The down payment reaches the decision only through the loan amount, which is worked out here.
  computeDealTotals(deal);
  EXPECT_EQ(tableShown(deal), GetParam().shown) << GetParam().what;
}

// Each of the false cases breaks one condition alone, so a missing condition shows up by name. A
// down payment of 11175 puts the loan at exactly 0, the limit that must still be refused; a
// shortest period above the longest is no obstacle.
INSTANTIATE_TEST_SUITE_P(
    Terms, TableShownTest,
    testing::Values(TableShownCase{"the worked example", 12.0F, 1.0F, 5.0F, 1000.0F, true},
                    TableShownCase{"a negative rate", -3.0F, 1.0F, 5.0F, 1000.0F, true},
                    TableShownCase{"shortest above longest", 12.0F, 3.0F, 1.0F, 1000.0F, true},
                    TableShownCase{"rate zero", 0.0F, 1.0F, 5.0F, 1000.0F, false},
                    TableShownCase{"shortest zero", 12.0F, 0.0F, 5.0F, 1000.0F, false},
                    TableShownCase{"longest zero", 12.0F, 1.0F, 0.0F, 1000.0F, false},
                    TableShownCase{"a loan of exactly zero", 12.0F, 1.0F, 5.0F, 11175.0F, false},
                    TableShownCase{"a down payment above everything", 12.0F, 1.0F, 5.0F, 20000.0F,
                                   false}));

// --- the loan table ---

TEST(LoanTable, AShortestPeriodAboveTheLongestGivesNoRows) {
  const DealRecord deal = workedExampleOver(3.0F, 1.0F);
  // An empty list and not an error; the caller can write the heading without any rows.
  EXPECT_TRUE(computeLoanTable(deal).empty());
}

// Fractional periods share a rounded year (1.5 and 2.5 both round to 2); each row still has the
// payment of its own period.
TEST(LoanTable, EachFractionalPeriodHasItsOwnPayment) {
  const DealRecord deal = workedExampleOver(1.5F, 3.5F);
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  // Stops the test before the indexing below could reach past the end of a shorter list.
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].period, 1.5F);
  EXPECT_EQ(rows[1].period, 2.5F);
  EXPECT_EQ(rows[2].period, 3.5F);
  EXPECT_EQ(shownRows(rows), (std::vector<std::string>{
                                 "$  620.49 / $11168.86 / $  993.86",
                                 "$  394.26 / $11827.86 / $ 1652.86",
                                 "$  297.88 / $12510.94 / $ 2335.94",
                             }));
}

TEST(LoanTable, ARateOfMinus1200GivesNoPaymentInAnyRow) {
  DealRecord deal = workedExample();
  deal.interestRate = -1200.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 3.0F;
  computeDealTotals(deal);
  // The rate is not zero, so the decision to show the table does not depend on whether its
  // payments can be computed.
  ASSERT_TRUE(tableShown(deal));
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  ASSERT_EQ(rows.size(), 3U);
  for (const LoanRow& row : rows) {
    // The flag is what marks a row without a payment; the amounts are set to 0 beside it, so no
    // infinity or undefined number is left in the row.
    EXPECT_FALSE(row.computable) << row.period;
    EXPECT_EQ(row.monthlyPayment, 0.0F);
    EXPECT_EQ(row.totalLoan, 0.0F);
    EXPECT_EQ(row.loanCost, 0.0F);
  }
}

// A zero period inside the range divides by zero: that row alone has no payment.
TEST(LoanTable, AZeroPeriodInsideTheRangeHasNoPaymentAndTheOtherRowsStayRight) {
  const DealRecord deal = workedExampleOver(-1.0F, 2.0F);
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0].period, -1.0F);
  EXPECT_TRUE(rows[0].computable);
  // Payment and months are both negative, which makes the total positive; it is below the loan of
  // 10175, so the cost is negative.
  EXPECT_EQ(rowText(rows[0]), "$ -802.29 / $ 9627.44 / $ -547.56");
  EXPECT_EQ(rows[1].period, 0.0F);
  EXPECT_FALSE(rows[1].computable);
  EXPECT_TRUE(rows[2].computable);
  EXPECT_EQ(rowText(rows[2]), "$  904.04 / $10848.44 / $  673.44");
  EXPECT_TRUE(rows[3].computable);
  EXPECT_EQ(rowText(rows[3]), "$  478.97 / $11495.34 / $ 1320.34");
}

TEST(LoanTable, AnEndlessRangeStopsAtTheMostRows) {
  const DealRecord deal = workedExampleOver(1.0F, 1e30F);
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  // The limit of forty rows ends the table, with the last period at 1 + 39 = 40 years.
  ASSERT_EQ(rows.size(), 40U);
  EXPECT_EQ(rows.front().period, 1.0F);
  EXPECT_EQ(rows.back().period, 40.0F);
  EXPECT_EQ(rowText(rows.front()), "$  904.04 / $10848.44 / $  673.44");
}

TEST(LoanTable, APeriodThatNoLongerGrowsByAYearEndsTheRange) {
  // A float holds about seven digits, so 1e30 + 1 is 1e30 again. The period would never reach
  // 2e30, and the table ends after its first row instead of repeating it up to the limit.
  const DealRecord deal = workedExampleOver(1e30F, 2e30F);
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].period, 1e30F);
  // Over endless months the discount vanishes: the payment is the month's interest, 1 % of 10175.
  EXPECT_TRUE(rows[0].computable);
  EXPECT_EQ(money(rows[0].monthlyPayment), "$  101.75");
}

TEST(LoanTable, TheWidestRangeOfSinglesEnds) {
  const DealRecord deal =
      workedExampleOver(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_FALSE(rows[0].computable);  // the compound factor of so many months overflows
}

// Amounts beyond the single range are never stored in a row: the row has no payment instead.
struct OutOfRangeCase {
  const char* what;
  // Put straight into the record; the totals are not computed in this test.
  float loanAmount;
  // Used as both the shortest and the longest period, so the table has exactly one row.
  float years;
};
void PrintTo(const OutOfRangeCase& c, std::ostream* out) {
  test_support::printCase(out, c.what, c.loanAmount, c.years);
}

class OutOfRangeRowTest : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(OutOfRangeRowTest, HasNoPayment) {
  // A default record is enough, as the table needs only the loan amount, the rate and the two
  // periods.
  DealRecord deal;
  deal.loanAmount = GetParam().loanAmount;
  deal.interestRate = 12.0F;
  deal.shortestPeriod = GetParam().years;
  deal.longestPeriod = GetParam().years;
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_FALSE(rows[0].computable) << GetParam().what;
}

// The largest single is about 3.4e38. Paying 3e38 back in 0.012 months needs far more than that
// each month. Over 1e30 years the payment settles at 1 %, 3e36, which still fits, but multiplied
// by 1.2e31 months it does not. In the last case the loan is small, and 1.01 raised to about
// 1.2e31 is what overflows.
INSTANTIATE_TEST_SUITE_P(Overflows, OutOfRangeRowTest,
                         testing::Values(OutOfRangeCase{"the payment", 3e38F, 0.001F},
                                         OutOfRangeCase{"the total loan", 3e38F, 1e30F},
                                         OutOfRangeCase{"the compound factor of a negative period",
                                                        10175.0F, -1e30F}));

}  // namespace
}  // namespace deal
