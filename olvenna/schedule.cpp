/*
 * Builds depreciation rows by stepping one year at a time from the purchase price. Each compute
 * function first returns an empty result for a life that isUsableLife rejects, and the loops
 * depend on that check because they count years in floats and stop on an exact comparison. Each
 * step is widened to Extended and narrowed by single when stored, so a year starts from the
 * rounded figures of the year before. The compute functions do not call isUsableAmount themselves.
 */
#include "olvenna/schedule.h"

#include <cmath>

#include "console/precision.h"

namespace olvenna {

using console::Extended;
using console::extended;
using console::single;

namespace {
// Whole dollars, halves up.
float wholeDollars(float amount) { return single(std::floor(Extended{amount} + 0.5L)); }
}  // namespace

// NaN fails the first comparison and infinity the second, so neither can reach a loop.
bool isUsableLife(float usefulLife) {
  return usefulLife >= 1.0F && usefulLife <= kMaxUsefulLife && usefulLife == std::floor(usefulLife);
}

bool isUsableAmount(float amount) { return std::fabs(amount) <= kMaxAmount; }

DecliningBalanceSchedule computeDecliningBalance(float assetCost, float salvageValue,
                                                 float usefulLife) {
  DecliningBalanceSchedule schedule;
  if (!isUsableLife(usefulLife)) return schedule;

  float scheduleYear = 1;
  float totalDepreciation = 0;
  float beginningValue = assetCost;
  // A fraction, not a percentage: a life of 5 gives 200 / 500 = 0.4.
  const float decliningRate = single(200.0L / (Extended{usefulLife} * 100.0L));
  // Captures by reference and so records the values at the moment of the call: adjust
  // totalDepreciation before it, and move beginningValue on only after it.
  auto writeRow = [&](float endingValue, float yearDepreciation) {
    schedule.rows.push_back({scheduleYear, assetCost, beginningValue, totalDepreciation,
                             endingValue, yearDepreciation});
  };

  for (;;) {
    float yearDepreciation = single(Extended{beginningValue} * decliningRate);
    yearDepreciation = wholeDollars(yearDepreciation);
    float endingValue = single(Extended{beginningValue} - yearDepreciation);
    totalDepreciation = single(Extended{totalDepreciation} + yearDepreciation);

    // Tested before the last-year case, so reaching salvage in the final year leaves
    // endingBookValue unset. Cost 1000, salvage 100, life 5: year 5 starts at 130, takes 52 and
    // lands on 78; the excess of 22 cuts the depreciation to 30.
    if (endingValue <= salvageValue) {
      // Salvage reached: this year's depreciation stops at the salvage value.
      const float excess = single(Extended{salvageValue} - endingValue);
      yearDepreciation = single(Extended{yearDepreciation} - excess);
      totalDepreciation = single(Extended{totalDepreciation} - excess);
      endingValue = single(Extended{endingValue} + excess);
      writeRow(endingValue, yearDepreciation);
      return schedule;
    }
    // With salvage 0 instead, year 5 again lands on 78; that remainder raises the depreciation to
    // 130 and brings the book value to 0.
    if (scheduleYear == usefulLife) {
      // Last year of life: the depreciation takes the book value down to the salvage value.
      const float remainder = single(Extended{endingValue} - salvageValue);
      yearDepreciation = single(Extended{yearDepreciation} + remainder);
      yearDepreciation = wholeDollars(yearDepreciation);
      totalDepreciation = single(Extended{totalDepreciation} + remainder);
      endingValue = single(Extended{endingValue} - remainder);
      writeRow(endingValue, yearDepreciation);
      schedule.endingBookValue = endingValue;
      return schedule;
    }
    writeRow(endingValue, yearDepreciation);
    beginningValue = endingValue;
    scheduleYear = single(Extended{scheduleYear} + 1);
  }
}

float digitsSum(float usefulLife) {
  float sum = 0;
  // A life of 5 gives 15; the longest usable life, 1000, gives 500500, still exact in a float.
  for (float digit = usefulLife; digit >= 1.0F; digit = single(Extended{digit} - 1)) {
    sum = single(Extended{sum} + digit);
  }
  return sum;
}

std::vector<CalendarRow> computeSumOfYearsDigits(float assetPrice, float salvageValue,
                                                 float usefulLife, float firstYear) {
  std::vector<CalendarRow> rows;
  if (!isUsableLife(usefulLife)) return rows;

  const float depreciableBase = single(Extended{assetPrice} - salvageValue);
  const float sum = digitsSum(usefulLife);
  float remainingLife = usefulLife;
  float bookValue = assetPrice;
  float calendarYear = firstYear;
  while (remainingLife != 0) {
    // Multiplies before dividing and rounds once. Price 1000, salvage 100, life 5: 900 * 5 / 15 =
    // 300 in the first year, 60 in the last.
    const float yearDepreciation = single(Extended{depreciableBase} * remainingLife / sum);
    bookValue = single(Extended{bookValue} - yearDepreciation);
    rows.push_back({calendarYear, yearDepreciation, bookValue});
    remainingLife = single(Extended{remainingLife} - 1);
    calendarYear = single(Extended{calendarYear} + 1);
  }
  return rows;
}

std::vector<CalendarRow> computeStraightLine(float assetPrice, float usefulLife, float firstYear) {
  std::vector<CalendarRow> rows;
  if (!isUsableLife(usefulLife)) return rows;

  const float yearDepreciation = single(Extended{assetPrice} / usefulLife);
  float remainingValue = assetPrice;
  float calendarYear = firstYear;
  float yearCount = 0;
  if (remainingValue <= 0) return rows;
  for (;;) {
    rows.push_back(
        {calendarYear, yearDepreciation, single(Extended{remainingValue} - yearDepreciation)});
    yearCount = single(Extended{yearCount} + 1);
    // The year count ends the table even if rounding leaves a trace of value.
    if (yearCount == usefulLife || remainingValue <= 0) return rows;
    calendarYear = single(Extended{calendarYear} + 1);
    remainingValue = single(Extended{remainingValue} - yearDepreciation);
  }
}

}  // namespace olvenna
