// Olvenna's depreciation tables on channel 1: the headings of each method, the rows in their
// columns, the paging of screen output, the closing line of a declining-balance schedule and the
// end of every table.
//
// A table lives from the output question to finishSchedule; the channel it writes to has been
// opened by askOutputDevice and is closed by finishSchedule. Device failures are recovered inside
// the channel, so nothing here sees one.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "olvenna/schedule.h"

namespace olvenna {

// The menu and the schedules on the screen, and the ENTER pause after a screen page of rows.
inline constexpr console::Colours kScreenColours = console::kYellowOnBlack;

// Every amount of every table.
inline constexpr std::string_view kAmountPicture = "$########.##";
// Rows under one set of headings on the screen before the ENTER pause.
inline constexpr int kRowsPerScreenPage = 16;

// A word of a heading line over a column, and where it starts, counted from the column's place.
struct HeadingWord {
  int offset = 0;
  std::string_view text;  // empty: nothing over the column on this line
};

// How a column shows its value: in the plain form (a year) or in the amount picture.
enum class FieldForm { Plain, Amount };

// A column of a schedule: the place where its field starts, the field's form, the words of the
// two heading lines over it, and the value of the row it shows. A table none of whose columns
// has a word on the upper line has one heading line.
template <typename Row>
struct ScheduleColumn {
  int place;
  FieldForm form;
  HeadingWord upper;
  HeadingWord lower;
  float Row::*value;
};

// Whether the words of each heading line stand in the order of their columns, a blank at least
// between two of them, and the fields in order, none over the one before, all within the 80
// columns of a line. A field in the plain form is taken as one place wide.
template <typename Row>
constexpr bool columnsFitInOrder(std::span<const ScheduleColumn<Row>> columns) {
  for (HeadingWord ScheduleColumn<Row>::*line :
       {&ScheduleColumn<Row>::upper, &ScheduleColumn<Row>::lower}) {
    int lastEnd = -1;  // where the word before ends
    for (const ScheduleColumn<Row>& column : columns) {
      const HeadingWord& word = column.*line;
      if (word.text.empty()) continue;
      const int start = column.place + word.offset;
      if (start < 1 || start < lastEnd + 2) return false;
      lastEnd = start + static_cast<int>(word.text.size()) - 1;
    }
    if (lastEnd > 80) return false;
  }
  int nextFree = 1;
  for (const ScheduleColumn<Row>& column : columns) {
    if (column.place < nextFree) return false;
    nextFree = column.place +
               (column.form == FieldForm::Amount ? static_cast<int>(kAmountPicture.size()) : 1);
  }
  return nextFree <= 81;
}

// The table of one method, its rows of type `Row` in the columns it was made with.
template <typename Row>
class ScheduleTable {
 public:
  // Written on channel 1 as the output question opened it: paged on the screen, or printed.
  ScheduleTable(console::Console& console, console::Channel& channel,
                std::span<const ScheduleColumn<Row>> columns);

  // Clears the screen (whatever the device) and writes the headings over the columns on the
  // channel.
  void writeScheduleHeadings();
  // One row, each value in its column; no paging step.
  void writeScheduleRow(const Row& row);
  // Counts the row; on the screen, after 16 rows, the ENTER pause and fresh headings.
  void pageBreakIfFull();
  // An empty line and "Ending Book Value: " with the amount.
  void writeEndingBookValue(float value);
  // The page ended on the printer, the channel closed, and the ENTER pause over the last page.
  void finishSchedule();

 private:
  void writeHeadingLine(HeadingWord ScheduleColumn<Row>::*line);

  console::Console& console_;
  console::Channel& channel_;
  std::span<const ScheduleColumn<Row>> columns_;
  int tableLines_ = 0;
};

// The rows of a declining-balance schedule, each followed by the paging step (the last one
// included), and, when the schedule ends with the useful life, its closing line.
void writeDecliningBalanceTable(ScheduleTable<DecliningBalanceRow>& table,
                                const DecliningBalanceSchedule& schedule);
// The rows of a sum-of-digits or straight-line schedule, paging between rows.
void writeCalendarTable(ScheduleTable<CalendarRow>& table, const std::vector<CalendarRow>& rows);

}  // namespace olvenna
