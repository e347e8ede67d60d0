// The rule a table of columns keeps to: heading words and fields in order, apart, within the
// 80 columns of a line.
#include <gtest/gtest.h>

#include <vector>

#include "olvenna/tables.h"

namespace olvenna {
namespace {

using Column = ScheduleColumn<CalendarRow>;

// Three columns as a calendar table has them; each case changes one or two of them. A case
// that moves a field clears the word over it, so that only the fields decide.
std::vector<Column> calendarColumns() {
  return {
      {1, FieldForm::Plain, {}, {0, "YEAR"}, &CalendarRow::calendarYear},
      {30, FieldForm::Amount, {}, {0, "DEPRECIATION"}, &CalendarRow::yearDepreciation},
      {60, FieldForm::Amount, {}, {0, "REMAINING VALUE"}, &CalendarRow::valueAtYearEnd},
  };
}

TEST(ScheduleColumns, FitOnlyInOrderApartAndWithinTheLine) {
  struct Case {
    const char* name;
    void (*change)(std::vector<Column>&);
    bool fits;
  };
  const Case cases[] = {
      {"as they are", [](std::vector<Column>&) {}, true},
      {"upper words over two columns",
       [](std::vector<Column>& c) {
         c[1].upper = {3, "TOTAL"};
         c[2].upper = {1, "VALUE"};
       },
       true},
      {"a word ending at column 80",
       [](std::vector<Column>& c) {
         c[2].lower = {6, "REMAINING VALUE"};
       },
       true},
      {"a word past column 80",
       [](std::vector<Column>& c) {
         c[2].lower = {7, "REMAINING VALUE"};
       },
       false},
      {"two words with one blank between them",
       [](std::vector<Column>& c) {
         c[1].lower = {-24, "DEPRECIATION"};
       },
       true},
      {"two words with no blank between them",
       [](std::vector<Column>& c) {
         c[1].lower = {-25, "DEPRECIATION"};
       },
       false},
      {"upper words out of order",
       [](std::vector<Column>& c) {
         c[1].upper = {40, "TOTAL"};
         c[2].upper = {0, "VALUE"};
       },
       false},
      {"a word before column 1",
       [](std::vector<Column>& c) {
         c[0].lower = {-1, "YEAR"};
       },
       false},
      {"an amount over the one after it",
       [](std::vector<Column>& c) {
         c[1].place = 49;
         c[1].lower = {};
       },
       false},
      {"an amount just before the one after it",
       [](std::vector<Column>& c) {
         c[1].place = 48;
         c[1].lower = {};
       },
       true},
      {"an amount ending at column 80",
       [](std::vector<Column>& c) {
         c[2].place = 69;
         c[2].lower = {};
       },
       true},
      {"an amount past column 80",
       [](std::vector<Column>& c) {
         c[2].place = 70;
         c[2].lower = {};
       },
       false},
      {"a year at the place of the amount after it",
       [](std::vector<Column>& c) {
         c[0].place = 30;
         c[0].lower = {};
       },
       false},
      {"a year just before the amount after it",
       [](std::vector<Column>& c) {
         c[0].place = 29;
         c[0].lower = {};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Column> columns = calendarColumns();
    c.change(columns);
    EXPECT_EQ(columnsFitInOrder<CalendarRow>(columns), c.fits);
  }
}

}  // namespace
}  // namespace olvenna
