// The deal's totals and the loan table, against figures worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/numbers.h"
#include "deal/summary.h"

namespace deal {
namespace {

using console::formatPicture;

// Base price 10000, preparation 500, registration 100, documents 50, tax 5 % with fees and tax
// in the loan, no trade-in, 1000 down, 12 % over one to five years.
DealRecord workedExample() {
  DealRecord deal;
  deal.basePrice = 10000.0F;
  deal.options[0].description = "EXIT";
  deal.prepAndDestination = 500.0F;
  deal.registrationFees = 100.0F;
  deal.documentsFees = 50.0F;
  deal.includeFeesAnswer = "Y";
  deal.tradeInAnswer = "N";
  deal.salesTaxRate = 5.0F;
  deal.includeSalesTaxAnswer = "Y";
  deal.downPayment = 1000.0F;
  deal.interestRate = 12.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 5.0F;
  return deal;
}

std::string rowText(const LoanRow& row) {
  return formatPicture("$#####.##", row.monthlyPayment) + " / " + formatPicture("$#####.##", row.totalLoan) + " / " +
         formatPicture("$#####.##", row.loanCost);
}

TEST(DealTotals, TheWorkedExampleComesOutToTheCent) {
  DealRecord deal = workedExample();
  computeDealTotals(deal);
  EXPECT_FLOAT_EQ(deal.salesTaxRate, 0.05F);
  EXPECT_EQ(formatPicture("$#####.##", deal.subtotal), "$10500.00");
  EXPECT_EQ(formatPicture("$#####.##", deal.salesTax), "$  525.00");
  EXPECT_EQ(formatPicture("$#####.##", deal.balanceDue), "$10175.00");
  EXPECT_EQ(formatPicture("$#####.##", deal.loanAmount), "$10175.00");
  ASSERT_TRUE(tableShown(deal));
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  std::vector<std::string> shown;
  for (const LoanRow& row : rows) shown.push_back(rowText(row));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "$  904.04 / $10848.44 / $  673.44",
                       "$  478.97 / $11495.34 / $ 1320.34",
                       "$  337.96 / $12166.40 / $ 1991.40",
                       "$  267.95 / $12861.45 / $ 2686.45",
                       "$  226.34 / $13580.24 / $ 3405.24",
                   }));
}

}  // namespace
}  // namespace deal
