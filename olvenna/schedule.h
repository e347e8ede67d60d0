// The arithmetic of Olvenna's three depreciation schedules: pure functions over
// single-precision values, each step evaluated in long double and stored as a float, in the order
// the schedules are defined. They write nothing; the tables (tables.h) write their rows.
#pragma once

#include <optional>
#include <vector>

namespace olvenna {

enum class Method { DecliningBalance, SumOfDigits, StraightLine };

// --- the answers the schedules can work with ---

// A useful life must be a whole number of years from 1 to kMaxUsefulLife: a fraction or a life
// of 0 or less would keep the schedules from ending (or divide by zero), and a longer life
// would give a table nobody can read.
inline constexpr float kMaxUsefulLife = 1000.0F;
bool isUsableLife(float usefulLife);

// Amounts (costs, prices, salvage values) up to this magnitude keep every step of every
// schedule finite; larger ones are refused at their question.
inline constexpr float kMaxAmount = 1.0E+30F;
bool isUsableAmount(float amount);

// --- double declining balance ---

struct DecliningBalanceRow {
  float scheduleYear = 0;
  float assetCost = 0;
  float beginningValue = 0;
  float totalDepreciation = 0;
  float endingValue = 0;
  float yearDepreciation = 0;
  friend bool operator==(const DecliningBalanceRow&, const DecliningBalanceRow&) = default;
};

struct DecliningBalanceSchedule {
  std::vector<DecliningBalanceRow> rows;
  // Set when the schedule ends with the useful life (not at the salvage value): the book value
  // of the "Ending Book Value: " line.
  std::optional<float> endingBookValue;
};

// Whole-dollar depreciation at twice the straight-line rate; ends in the year the book value
// reaches the salvage value or, at the latest, in the last year of the life. Needs a usable life.
DecliningBalanceSchedule computeDecliningBalance(float assetCost, float salvageValue,
                                                 float usefulLife);

// --- sum of the years' digits and straight line ---

struct CalendarRow {
  float calendarYear = 0;
  float yearDepreciation = 0;
  float valueAtYearEnd = 0;  // sum of digits: the book value; straight line: the remaining value
  friend bool operator==(const CalendarRow&, const CalendarRow&) = default;
};

// 1 + 2 + ... + usefulLife, added from the top down, one single-precision addition per year.
float digitsSum(float usefulLife);

// The depreciable base (price less salvage) spread by the fractions life/sum, (life-1)/sum, ...
// 1/sum; amounts keep their cents. Needs a usable life.
std::vector<CalendarRow> computeSumOfYearsDigits(float assetPrice, float salvageValue,
                                                 float usefulLife, float firstYear);

// The price written down to 0 in equal parts over the life; no rows for a price of 0 or less.
// Needs a usable life.
std::vector<CalendarRow> computeStraightLine(float assetPrice, float usefulLife, float firstYear);

}  // namespace olvenna
