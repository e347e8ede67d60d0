// The amortisation schedule row by row, the year ends and the year totals.
#include "tavrik/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/numbers.h"
#include "tavrik/amortisation.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace tavrik {
namespace {

using console::formatPicture;

// A row as the table shows its amounts: balance, payment, interest, equity and the totals.
struct ShownRow {
  std::string balance, payment, interest, equity, totalInterest, totalEquity, totalPaid;
  friend bool operator==(const ShownRow&, const ShownRow&) = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& r) {
  return out << r.balance << "|" << r.payment << "|" << r.interest << "|" << r.equity << "|"
             << r.totalInterest << "|" << r.totalEquity << "|" << r.totalPaid;
}

std::string cents(float value) { return formatPicture("########.##", value); }

ShownRow shown(const PaymentRow& row) {
  auto trim = [](const std::string& text) { return text.substr(text.find_first_not_of(' ')); };
  return {trim(cents(row.balance)),       trim(cents(row.tablePayment)),
          trim(cents(row.interestPart)),  trim(cents(row.equityPart)),
          trim(cents(row.totalInterest)), trim(cents(row.totalEquity)),
          trim(cents(row.totalPaid))};
}

// What a run of the schedule gives: the rows, and after which payment each year closed.
struct ScheduleRun {
  std::vector<ShownRow> rows;
  std::vector<int> yearEndsAfter;
  std::vector<YearTotals> years;
};

// Drives the schedule as the table does, up to `limit` payments.
ScheduleRun runSchedule(const LoanTerms& terms, float firstMonth, int limit = 100000) {
  LoanSchedule schedule(terms, firstMonth);
  ScheduleRun run;
  for (int k = 1; k <= limit; ++k) {
    schedule.makePayment();
    schedule.roundRowValues();
    run.rows.push_back(shown(schedule.row()));
    const bool yearEnd = schedule.closesYear();
    if (yearEnd || schedule.lastPaymentDone()) {
      run.yearEndsAfter.push_back(k);
      run.years.push_back(schedule.closeYear());
    }
    schedule.reduceBalance();
    if (schedule.lastPaymentDone()) break;
  }
  return run;
}

TEST(Schedule, ThousandAtTwelvePercentForOneYearRowByRow) {
  const ScheduleRun run = runSchedule({1000.0F, 12.0F, 1.0F}, 1.0F);
  const std::vector<ShownRow> expected = {
      {"1000.00", "88.85", "10.00", "78.85", "10.00", "78.85", "88.85"},
      {"921.15", "88.85", "9.21", "79.64", "19.21", "158.49", "177.70"},
      {"841.51", "88.85", "8.42", "80.43", "27.63", "238.92", "266.55"},
      {"761.08", "88.85", "7.61", "81.24", "35.24", "320.16", "355.40"},
      {"679.84", "88.85", "6.80", "82.05", "42.04", "402.21", "444.25"},
      {"597.79", "88.85", "5.98", "82.87", "48.02", "485.08", "533.10"},
      {"514.92", "88.85", "5.15", "83.70", "53.17", "568.78", "621.95"},
      {"431.22", "88.85", "4.31", "84.54", "57.48", "653.32", "710.80"},
      {"346.68", "88.85", "3.47", "85.38", "60.95", "738.70", "799.65"},
      {"261.30", "88.85", "2.61", "86.24", "63.56", "824.94", "888.50"},
      {"175.06", "88.85", "1.75", "87.10", "65.31", "912.04", "977.35"},
      // The last payment is lowered so that the equity reaches the amount exactly.
      {"87.96", "88.84", "0.88", "87.96", "66.19", "1000.00", "1066.19"},
  };
  ASSERT_EQ(run.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(run.rows[i], expected[i]) << "row " << i + 1;
  // The year end and the last payment coincide: one block of totals.
  EXPECT_EQ(run.yearEndsAfter, std::vector<int>{12});
  EXPECT_EQ(run.years[0].yearNumber, 1.0F);
  EXPECT_EQ(twoDecimalAmount(run.years[0].yearInterest), " 66.19");
  EXPECT_EQ(twoDecimalAmount(run.years[0].yearEquity), " 1000.00");
}

TEST(Schedule, TheFirstRowOfAHundredThousandLoanGainsACent) {
  const ScheduleRun run = runSchedule({100000.0F, 12.0F, 30.0F}, 1.0F, 2);
  EXPECT_EQ(run.rows[0].balance, "100000.01");
  EXPECT_EQ(run.rows[0].payment, "1028.61");
  EXPECT_EQ(run.rows[0].interest, "1000.00");
  EXPECT_EQ(run.rows[0].equity, "28.61");
  // The cent is carried on, and the second row's rounding gains another: 100000.0078125 -
  // 28.61 is stored as 99971.3984375; + 0.005 gives 99971.40625, x 100 the single 9997141.
  EXPECT_EQ(run.rows[1].balance, "99971.41");
}

TEST(Schedule, AFullThirtyYearLoanEndsAfterItsLastPaymentWithTheAmountRepaid) {
  const ScheduleRun run = runSchedule({100000.0F, 12.0F, 30.0F}, 1.0F);
  EXPECT_EQ(run.rows.size(), 360U);
  EXPECT_EQ(run.yearEndsAfter.size(), 30U);
  EXPECT_EQ(run.yearEndsAfter.back(), 360);
  // The last payment brings the equity to the amount; written, 100000 gains its cent.
  EXPECT_EQ(run.rows.back().totalEquity, "100000.01");
}

struct FirstMonthCase {
  float firstMonth;
  LoanTerms terms;
  std::vector<int> yearEndsAfter;
};
void PrintTo(const FirstMonthCase& c, std::ostream* out) {
  test_support::printCase(out, c.firstMonth, c.terms.loanAmount, c.terms.ratePercent,
                          c.terms.loanYears, c.yearEndsAfter);
}

class FirstMonthTest : public testing::TestWithParam<FirstMonthCase> {};

TEST_P(FirstMonthTest, ClosesTheYearsAfterTheRightPayments) {
  const FirstMonthCase& c = GetParam();
  const ScheduleRun run = runSchedule(c.terms, c.firstMonth);
  EXPECT_EQ(run.yearEndsAfter, c.yearEndsAfter);
  for (std::size_t i = 0; i < run.years.size(); ++i)
    EXPECT_EQ(run.years[i].yearNumber, static_cast<float>(i + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Months, FirstMonthTest,
    testing::Values(
        // December: the first year has one payment, then every 12, and the short last year.
        FirstMonthCase{12.0F, {1000.0F, 12.0F, 2.0F}, {1, 13, 24}},
        FirstMonthCase{12.0F, {1000.0F, 12.0F, 1.0F}, {1, 12}},
        FirstMonthCase{7.0F, {1000.0F, 12.0F, 1.0F}, {6, 12}},
        FirstMonthCase{1.0F, {1000.0F, 12.0F, 2.0F}, {12, 24}},
        // 2.5: no payment number equals 10.5, 22.5, ...: one block at the last payment.
        FirstMonthCase{2.5F, {1000.0F, 12.0F, 2.0F}, {24}}));

TEST(Schedule, AFractionalCountStillEndsOnTheLastWholePayment) {
  // Refused at the question; the schedule itself must end all the same.
  const ScheduleRun run = runSchedule({1000.0F, 12.0F, 2.4F}, 1.0F);
  EXPECT_EQ(run.rows.size(), 28U);
  EXPECT_EQ(run.rows.back().totalEquity, "1000.00");
}

TEST(Schedule, YearTotalsRestartEachYear) {
  const ScheduleRun run = runSchedule({1000.0F, 12.0F, 1.0F}, 7.0F);
  ASSERT_EQ(run.years.size(), 2U);
  // Six payments: interest 10.00 + 9.21 + 8.42 + 7.61 + 6.80 + 5.98 = 48.02.
  EXPECT_EQ(twoDecimalAmount(run.years[0].yearInterest), " 48.02");
  EXPECT_EQ(twoDecimalAmount(run.years[0].yearEquity), " 485.08");
  EXPECT_EQ(twoDecimalAmount(run.years[1].yearInterest), " 18.17");
  EXPECT_EQ(twoDecimalAmount(run.years[1].yearEquity), " 514.92");
}

struct TwoDecimalCase {
  float amount;
  const char* text;
};
void PrintTo(const TwoDecimalCase& c, std::ostream* out) {
  test_support::printCase(out, c.amount, c.text);
}

class TwoDecimalTest : public testing::TestWithParam<TwoDecimalCase> {};

TEST_P(TwoDecimalTest, WritesABlankTheDollarsAPointAndTwoCents) {
  EXPECT_EQ(twoDecimalAmount(GetParam().amount), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, TwoDecimalTest,
    testing::Values(TwoDecimalCase{1234.5F, " 1234.50"}, TwoDecimalCase{0.66F, " 0.66"},
                    TwoDecimalCase{0.0F, " 0.00"}, TwoDecimalCase{1000.0F, " 1000.00"},
                    TwoDecimalCase{-0.5F, "-0.50"}, TwoDecimalCase{1.0E+10F, " 10000000000.00"}));

}  // namespace
}  // namespace tavrik
