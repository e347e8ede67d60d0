// The arithmetic of the three schedules, as tables of hand-worked cases.
#include "olvenna/schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace olvenna {

// Readable failures for the row types (found by argument-dependent lookup).
std::ostream& operator<<(std::ostream& out, const DecliningBalanceRow& r) {
  // Seventeen significant digits are more than a float needs to be told from its neighbours, so
  // two values one rounding step apart print differently in a failure. The setting stays on the
  // stream after the row is printed.
  out.precision(17);
  return out << "{year " << r.scheduleYear << ", cost " << r.assetCost << ", begin "
             << r.beginningValue << ", total " << r.totalDepreciation << ", end " << r.endingValue
             << ", deprec " << r.yearDepreciation << "}";
}
std::ostream& operator<<(std::ostream& out, const CalendarRow& r) {
  out.precision(17);
  return out << "{year " << r.calendarYear << ", deprec " << r.yearDepreciation << ", value "
             << r.valueAtYearEnd << "}";
}

namespace {

// --- the answers the schedules accept ---

TEST(UsableAnswers, LivesAreWholeYearsFromOneToAThousand) {
  // Both ends of the range are in the table, each with a value just outside it. 16777216 is a
  // whole number, so it is refused for its size alone, and NaN and infinity must be refused
  // although they have no fraction to find.
  const struct {
    float life;
    bool usable;
  } cases[] = {
      {1.0F, true},
      {5.0F, true},
      {1000.0F, true},
      {0.0F, false},
      {-3.0F, false},
      {2.5F, false},
      {0.5F, false},
      {1001.0F, false},
      {16777216.0F, false},
      {std::numeric_limits<float>::quiet_NaN(), false},
      {std::numeric_limits<float>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUsableLife(c.life), c.usable) << "life " << c.life;
}

// The limit itself is usable with either sign. 2.0E+30 and 3.0E+38 are finite floats and are still
// refused, which leaves the schedules room to add and multiply amounts without reaching infinity.
TEST(UsableAnswers, AmountsUpToTenToTheThirty) {
  const struct {
    float amount;
    bool usable;
  } cases[] = {
      {0.0F, true},       {10000.0F, true},  {-250.5F, true},
      {1.0E+30F, true},   {-1.0E+30F, true}, {2.0E+30F, false},
      {-2.0E+30F, false}, {3.0E+38F, false}, {std::numeric_limits<float>::infinity(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isUsableAmount(c.amount), c.usable) << "amount " << c.amount;
}

// --- double declining balance ---

struct DecliningCase {
  std::string name;
  float cost, salvage, life;
  // Each row lists year, cost, beginning value, total depreciation so far, ending value and the
  // year's depreciation, in that order.
  std::vector<DecliningBalanceRow> rows;
  // Holds a value when the life runs out before the salvage value is reached. It is empty when
  // ordinary depreciation reaches the salvage, even in the last year, and when there is no
  // schedule.
  std::optional<float> ending;
};

TEST(DecliningBalance, Schedules) {
  // The rate is 2 / life, so 0.4 for 5 years: 10000 gives 4000, then 6000 gives 2400. In year 5,
  // 1296 x 0.4 rounds to 518, which would leave 778, below the salvage of 1000, so the year takes
  // 296. The same cut gives -200 when the salvage is 1200 and the cost 1000. With a life of 1 and
  // a salvage of -2000, the rate of 2 takes 2000 and leaves -1000, still above the salvage, so the
  // last year takes 1000 more.
  const std::vector<DecliningCase> cases = {
      {"salvage reached in year 5 cuts 518 to 296",
       10000,
       1000,
       5,
       {{1, 10000, 10000, 4000, 6000, 4000},
        {2, 10000, 6000, 6400, 3600, 2400},
        {3, 10000, 3600, 7840, 2160, 1440},
        {4, 10000, 2160, 8704, 1296, 864},
        {5, 10000, 1296, 9000, 1000, 296}},
       std::nullopt},
      {"no salvage: the last year of life takes the rest",
       10000,
       0,
       5,
       {{1, 10000, 10000, 4000, 6000, 4000},
        {2, 10000, 6000, 6400, 3600, 2400},
        {3, 10000, 3600, 7840, 2160, 1440},
        {4, 10000, 2160, 8704, 1296, 864},
        {5, 10000, 1296, 10000, 0, 1296}},
       0.0F},
      {"lands exactly on the salvage value in year 2",
       1000,
       360,
       5,
       {{1, 1000, 1000, 400, 600, 400}, {2, 1000, 600, 640, 360, 240}},
       std::nullopt},
      // Year 1: 1000.4 x 0.6666667 = 666.9334, floor(667.4334) = 667. Year 3, the last of the
      // life: 74 plus the remaining 37.4000244 gives floor(111.9000244) = 111, while the total
      // takes the unrounded remainder.
      {"whole dollars: 1000.40 over 3 years",
       1000.4F,
       0,
       3,
       {{1, 1000.4F, 1000.4F, 667, 333.4000244140625F, 667},
        {2, 1000.4F, 333.4000244140625F, 889, 111.4000244140625F, 222},
        {3, 1000.4F, 111.4000244140625F, 1000.4F, 0, 111}},
       0.0F},
      {"salvage above the cost: year 1 depreciation goes below 0",
       1000,
       1200,
       5,
       {{1, 1000, 1000, -200, 1200, -200}},
       std::nullopt},
      {"salvage equal to the cost: year 1 depreciation is 0",
       1000,
       1000,
       5,
       {{1, 1000, 1000, 0, 1000, 0}},
       std::nullopt},
      {"a life of 1 year doubles the rate to 2",
       1000,
       100,
       1,
       {{1, 1000, 1000, 900, 100, 900}},
       std::nullopt},
      {"a life of 2 years depreciates everything in year 1",
       1000,
       100,
       2,
       {{1, 1000, 1000, 900, 100, 900}},
       std::nullopt},
      {"a negative salvage with a life of 1 ends with the life",
       1000,
       -2000,
       1,
       {{1, 1000, 1000, 3000, -2000, 3000}},
       -2000.0F},
      {"an unusable life gives no schedule", 1000, 0, 2.5F, {}, std::nullopt},
      {"a life of 0 gives no schedule", 1000, 0, 0, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecliningBalanceSchedule schedule = computeDecliningBalance(c.cost, c.salvage, c.life);
    // Comparing whole vectors checks the number of rows too, so a schedule that runs on after
    // reaching the salvage value fails.
    EXPECT_EQ(schedule.rows, c.rows);
    // An empty optional differs from one holding 0, so this tells a schedule that ended at the
    // salvage value from one that ended with its life at a book value of 0.
    EXPECT_EQ(schedule.endingBookValue, c.ending);
  }
}

TEST(DecliningBalance, LongLifeEndsWithTheLife) {
  // 100000 over 16 years at 12.5 % a year never reaches a salvage of 0 before year 16.
  const DecliningBalanceSchedule schedule = computeDecliningBalance(100000, 0, 16);
  // Must stop the test on failure, because the checks below index rows 0, 1 and 15.
  ASSERT_EQ(schedule.rows.size(), 16U);
  EXPECT_EQ(schedule.rows[0], (DecliningBalanceRow{1, 100000, 100000, 12500, 87500, 12500}));
  // 87500 x 0.125 = 10937.5, halves up: 10938.
  EXPECT_EQ(schedule.rows[1], (DecliningBalanceRow{2, 100000, 87500, 23438, 76562, 10938}));
  EXPECT_EQ(schedule.rows[15].scheduleYear, 16.0F);
  EXPECT_EQ(schedule.rows[15].endingValue, 0.0F);
  // The total equals the cost exactly, although the earlier years were rounded to whole dollars,
  // because the last year takes whatever remains.
  EXPECT_EQ(schedule.rows[15].totalDepreciation, 100000.0F);
  EXPECT_EQ(schedule.endingBookValue, 0.0F);
}

TEST(DecliningBalance, ExtremeAmountsStayFinite) {
  // Opposite limits as cost and salvage give the widest difference, twice kMaxAmount. Lives of 1
  // and 2 give the highest rates, 2 and 1, and 40 lets rounding and totals build up over many
  // years.
  const float amounts[] = {kMaxAmount, -kMaxAmount, 0.0F, 1.0F};
  const float lives[] = {1, 2, 3, 40};
  for (float cost : amounts) {
    for (float salvage : amounts) {
      for (float life : lives) {
        const DecliningBalanceSchedule schedule = computeDecliningBalance(cost, salvage, life);
        // Without this an empty schedule would pass, since the loop over its rows would check
        // nothing.
        ASSERT_FALSE(schedule.rows.empty());
        for (const auto& row : schedule.rows) {
          EXPECT_TRUE(std::isfinite(row.beginningValue) && std::isfinite(row.totalDepreciation) &&
                      std::isfinite(row.endingValue) && std::isfinite(row.yearDepreciation))
              << "cost " << cost << " salvage " << salvage << " life " << life << " " << row;
        }
      }
    }
  }
}

// --- sum of the years' digits ---

TEST(SumOfYearsDigits, DigitsSum) {
  // The sum is life x (life + 1) / 2: 16 x 17 / 2 = 136. The largest usable life gives 500500,
  // which a float still holds exactly.
  const struct { float life, sum; } cases[] = {{1, 1}, {4, 10}, {16, 136}, {1000, 500500}};
  for (const auto& c : cases) EXPECT_EQ(digitsSum(c.life), c.sum) << "life " << c.life;
}

// Shared by the sum-of-digits and the straight-line tables. The rows hold calendar year,
// depreciation and value at the year's end.
struct CalendarCase {
  std::string name;
  float price, salvage, life, firstYear;
  std::vector<CalendarRow> rows;
};

TEST(SumOfYearsDigits, Schedules) {
  // Each year takes the years left over the digits' sum, times price less salvage. For 4 years the
  // sum is 10 and the base 9000, so 4/10 gives 3600, 3/10 gives 2700, and so on down to 900.
  const std::vector<CalendarCase> cases = {
      {"10000 less 1000 over 4 years from 1990",
       10000,
       1000,
       4,
       1990,
       {{1990, 3600, 6400}, {1991, 2700, 3700}, {1992, 1800, 1900}, {1993, 900, 1000}}},
      // 1000 x 2 / 6 = 333.33334 and 1000 / 6 = 166.66667 keep their cents; the book value ends
      // one single-precision step below 0.
      {"cents are kept",
       1000,
       0,
       3,
       2000,
       {{2000, 500, 500},
        {2001, 333.333343505859375F, 166.666656494140625F},
        {2002, 166.66667175292969F, -1.52587890625e-05F}}},
      {"a life of 1 depreciates to the salvage value at once",
       5000,
       500,
       1,
       1999,
       {{1999, 4500, 500}}},
      {"the price is used with its cents",
       1000.5F,
       0.5F,
       2,
       2020,
       {{2020, 666.66668701171875F, 333.83331298828125F},
        {2021, 333.333343505859375F, 0.499969482421875F}}},
      {"an unusable life gives no rows", 10000, 1000, -4, 1990, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected values are spelled out to the exact float, so a change in the order of the
    // arithmetic or in its precision can fail here even when the cents agree.
    EXPECT_EQ(computeSumOfYearsDigits(c.price, c.salvage, c.life, c.firstYear), c.rows);
  }
}

// --- straight line ---

TEST(StraightLine, Schedules) {
  // The depreciation is price / life, the same in each year, and is not rounded to whole dollars.
  // What rounding leaves over stays in the last book value instead of being moved into the last
  // year.
  const std::vector<CalendarCase> cases = {
      {"10000 over 4 years from 1990",
       10000,
       0,
       4,
       1990,
       {{1990, 2500, 7500}, {1991, 2500, 5000}, {1992, 2500, 2500}, {1993, 2500, 0}}},
      {"a price of 0 gives no rows", 0, 0, 4, 1990, {}},
      {"a negative price gives no rows", -500, 0, 4, 1990, {}},
      // 1000 / 3 = 333.33334; 1000 - 333.33334 = 666.666656... rounds (to even) to 666.66663.
      {"a third of 1000 each year",
       1000,
       0,
       3,
       2000,
       {{2000, 333.333343505859375F, 666.6666259765625F},
        {2001, 333.333343505859375F, 333.333282470703125F},
        {2002, 333.333343505859375F, -6.103515625e-05F}}},
      {"a life of 1 writes the price off in one year", 750, 0, 1, 1, {{1, 750, 0}}},
      {"an unusable life gives no rows", 10000, 0, 1.5F, 1990, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The salvage column is not passed on, as this method takes no salvage value. It is 0 in these
    // cases just to fill the shared struct.
    EXPECT_EQ(computeStraightLine(c.price, c.life, c.firstYear), c.rows);
  }
}

TEST(StraightLine, TwentyYearsCountCalendarYears) {
  const std::vector<CalendarRow> rows = computeStraightLine(20000, 20, 2001);
  // Guards the indexing of row 19 below.
  ASSERT_EQ(rows.size(), 20U);
  EXPECT_EQ(rows[0], (CalendarRow{2001, 1000, 19000}));
  // The first year counts as year one, so the twentieth is 2001 + 19 = 2020. 20000 / 20 is exactly
  // 1000, so the value ends at 0 with no rounding left over.
  EXPECT_EQ(rows[19], (CalendarRow{2020, 1000, 0}));
}

}  // namespace
}  // namespace olvenna
