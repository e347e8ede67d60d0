// The loan arithmetic: payment, summary figures, roundings and the bounds of the answers.
#include "tavrik/loan.h"

#include <gtest/gtest.h>

#include <string>

#include "console/numbers.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace tavrik {
namespace {

using console::formatPicture;
using console::formatPlain;

// The expected texts include the padding: "$######.##" keeps six places before the point, so
// 1028.61 stands after two blanks and 88.85 after four.
struct SummaryCase {
  LoanTerms terms;
  const char* paymentCount;    // plain form
  const char* monthlyPayment;  // "$######.##"
  const char* totalRepayment;  // "$########.##"
  const char* loanCost;        // "$########.##"
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failed case would be shown as raw bytes.
void PrintTo(const SummaryCase& c, std::ostream* out) {
  test_support::printCase(out, c.terms.loanAmount, c.terms.ratePercent, c.terms.loanYears,
                          c.paymentCount, c.monthlyPayment, c.totalRepayment, c.loanCost);
}

class LoanSummaryTest : public testing::TestWithParam<SummaryCase> {};

// The figures build on each other: the total is the count times the payment already rounded to
// cents, and the cost is the total less the amount. In the third case 30 x 387.48 = 11624.40, and
// less 10000 that is 1624.40.
TEST_P(LoanSummaryTest, ShowsTheFiguresOfTheWorkedExamples) {
  const SummaryCase& c = GetParam();
  const LoanSummary summary = computeLoanSummary(c.terms);
  EXPECT_EQ(formatPlain(summary.paymentCount), c.paymentCount);
  EXPECT_EQ(formatPicture("$######.##", summary.monthlyPayment), c.monthlyPayment);
  EXPECT_EQ(formatPicture("$########.##", summary.totalRepayment), c.totalRepayment);
  EXPECT_EQ(formatPicture("$########.##", summary.loanCost), c.loanCost);
}

INSTANTIATE_TEST_SUITE_P(
    Loans, LoanSummaryTest,
    testing::Values(
        // 1028.6099853515625 x 360 = 370299.594..., stored 370299.59375: .59, not .60.
        SummaryCase{
            {100000.0F, 12.0F, 30.0F}, " 360 ", "$  1028.61", "$  370299.59", "$  270299.59"},
        // 1000 x 0.01 / (1 - 1.01^-12) = 88.8488 -> 88.85; 12 x 88.85 = 1066.20.
        SummaryCase{{1000.0F, 12.0F, 1.0F}, " 12 ", "$    88.85", "$    1066.20", "$      66.20"},
        // 2.5 years are 30 payments: 10000 x 0.01 / (1 - 1.01^-30) = 387.4811 -> 387.48.
        SummaryCase{{10000.0F, 12.0F, 2.5F}, " 30 ", "$   387.48", "$   11624.40", "$    1624.40"},
        // 300 x 0.01 / (1 - 1.01^-3) = 102.0067 -> 102.01 over three months.
        SummaryCase{{300.0F, 12.0F, 0.25F}, " 3 ", "$   102.01", "$     306.03", "$       6.03"}));

// EXPECT_EQ compares singles exactly. Their step at this size is about 0.00012, so even a direct
// neighbour of the expected value fails.
TEST(MonthlyPayment, IsThePaymentRoundedToCentsAndStoredAsASingle) {
  // The stored payment of the 30-year example is the single nearest to 1028.61.
  EXPECT_EQ(computeMonthlyPayment({100000.0F, 12.0F, 30.0F}), 1028.6099853515625F);
}

// At .001 percent a year the monthly rate is about 8.3E-07, and over one month 1 - (1 + r)^-1 is
// nearly zero. A divisor lost to rounding would give infinity or no number, and both fail the
// range below; the true payment is just over the amount of 1E+09.
TEST(MonthlyPayment, StaysFiniteAtTheBoundsOfTheAnswers) {
  // The smallest rate over the shortest term, the largest rate over the longest term.
  const float smallest = computeMonthlyPayment({kLargestAmount, kSmallestRate, 1.0F / 12.0F});
  const float largest = computeMonthlyPayment({kLargestAmount, kLargestRate, kLongestTerm});
  EXPECT_GT(smallest, 9.9E+08F);
  EXPECT_LT(smallest, 1.01E+09F);
  // 1000 % a year is 1/1.2 a month; over 12000 months the payment is the interest alone.
  EXPECT_GT(largest, 8.3E+08F);
  // 1E+09 x 0.8333 is 8.33E+08, as 1.8333^-12000 vanishes beside 1.
  EXPECT_LT(largest, 8.4E+08F);
  const LoanSummary summary = computeLoanSummary({kLargestAmount, kLargestRate, kLongestTerm});
  // 12000 payments of 8.33E+08 come to about 1E+13.
  EXPECT_LT(summary.totalRepayment, 1.1E+13F);
}

struct RoundingCase {
  float value;
  float rounded;
};
void PrintTo(const RoundingCase& c, std::ostream* out) {
  test_support::printCase(out, c.value, c.rounded);
}

class RowRoundingTest : public testing::TestWithParam<RoundingCase> {};

// The steps are: add 0.005, multiply by 100, floor, divide by 100, each stored as a single. So
// 1.234 goes through 1.239, 123.9 and 123 to 1.23, and -0.004 through 0.001, 0.1 and 0 to 0.
TEST_P(RowRoundingTest, RoundsInFourSingleSteps) {
  EXPECT_EQ(roundRowValue(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RowRoundingTest,
    testing::Values(
        // 100000 + 0.005 -> 100000.0078125; x 100 -> 10000001 (the single step is 1): a cent more.
        RoundingCase{100000.0F, 100000.0078125F}, RoundingCase{88.85F, 88.85F},
        RoundingCase{1.234F, 1.23F},
        // 0.125 + 0.005 = 0.13 before the floor.
        RoundingCase{0.125F, 0.13F}, RoundingCase{0.0F, 0.0F},
        // Small negative remainders round towards the next cent above.
        RoundingCase{-0.004F, 0.0F}));

TEST(RoundToCents, RoundsHalvesUpInExtendedPrecision) {
  EXPECT_EQ(roundToCents(1028.6125969L), 1028.61F);
  // Exact halves: up, also for a negative value.
  EXPECT_EQ(roundToCents(2.125L), 2.13F);
  // -212.5 + 0.5 is -212, which a floor keeps; rounding away from zero would give -2.13.
  EXPECT_EQ(roundToCents(-2.125L), -2.12F);
}

TEST(PaymentCount, IsTwelveTimesTheYears) {
  EXPECT_EQ(paymentCountOf(30.0F), 360.0F);
  EXPECT_EQ(paymentCountOf(2.5F), 30.0F);
}

struct RefusalCase {
  const char* name;
  std::string_view (*refusal)(float);
  float value;
  bool refused;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
  test_support::printCase(out, c.name, c.value, c.refused);
}

class BoundsTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(BoundsTest, RefusesWhatLeavesTheBounds) {
  const RefusalCase& c = GetParam();
  // An empty text means that the answer is accepted.
  EXPECT_EQ(!c.refusal(c.value).empty(), c.refused) << c.name << " " << c.value;
}

// Values on a limit must pass and those just past it must not, such as .001 and .0009 or 1000 and
// 1001. The years have a second rule: 0.05 years are 0.6 payments, while 1001 years are 12012
// whole months and fail on length alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, BoundsTest,
    testing::Values(RefusalCase{"amount", amountRefusal, 100000.0F, false},
                    RefusalCase{"amount", amountRefusal, 1.0E+09F, false},
                    RefusalCase{"amount", amountRefusal, 1.1E+09F, true},
                    RefusalCase{"amount", amountRefusal, 1.0E+38F, true},
                    RefusalCase{"rate", rateRefusal, 12.0F, false},
                    RefusalCase{"rate", rateRefusal, 0.001F, false},
                    RefusalCase{"rate", rateRefusal, 1000.0F, false},
                    RefusalCase{"rate", rateRefusal, 1.0E-30F, true},
                    RefusalCase{"rate", rateRefusal, 0.0009F, true},
                    RefusalCase{"rate", rateRefusal, 1001.0F, true},
                    RefusalCase{"years", termRefusal, 30.0F, false},
                    RefusalCase{"years", termRefusal, 2.5F, false},
                    RefusalCase{"years", termRefusal, 0.25F, false},
                    RefusalCase{"years", termRefusal, 1000.0F, false},
                    // 12 x 2.4 = 28.8 payments: no table could end on a last payment.
                    RefusalCase{"years", termRefusal, 2.4F, true},
                    RefusalCase{"years", termRefusal, 0.05F, true},
                    RefusalCase{"years", termRefusal, 1001.0F, true},
                    RefusalCase{"years", termRefusal, 1.0E+30F, true}));

// Each term here breaks one rule only, so the expected reason does not depend on which rule is
// tested first: 5000 years are 60000 whole months, and 2.4 years are well under the limit.
TEST(Bounds, NamesTheReasonOfARefusal) {
  EXPECT_EQ(amountRefusal(2.0E+09F), "The largest loan amount is 1000000000");
  EXPECT_EQ(rateRefusal(0.0001F), "The rate must be from .001 to 1000 percent");
  EXPECT_EQ(termRefusal(2.4F), "The term must be a whole number of months");
  EXPECT_EQ(termRefusal(5000.0F), "The longest term is 1000 years");
}

}  // namespace
}  // namespace tavrik
