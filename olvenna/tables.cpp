/*
 * Lays schedule rows out in columns and sends them to a channel that may be the screen or a
 * printer. ScheduleTable holds the method, which picks the headings, and a line count, which
 * decides when a full screen page waits for ENTER; the two functions at the end walk a computed
 * schedule through it. Headings come first, then the rows, and finishSchedule last, because it
 * closes the channel.
 */
#include "olvenna/tables.h"

#include "console/columns.h"
#include "console/entry.h"
#include "console/numbers.h"

namespace olvenna {

using console::at;
using console::Channel;
using console::Console;
using console::formatPicture;
using console::formatPlain;
using console::RowItem;
using console::then;
using console::writeItems;
using console::writeRow;

namespace {

// An amount of a table in its picture, from `column`.
RowItem amountAt(int column, float amount) {
  return at(column, formatPicture(kAmountPicture, amount));
}

}  // namespace

ScheduleTable::ScheduleTable(Console& console, Channel& channel, Method method)
    : console_(console), channel_(channel), method_(method) {}

void ScheduleTable::writeScheduleHeadings() {
  console_.clearScreen();
  switch (method_) {
    case Method::DecliningBalance:
      writeRow(channel_, {at(25, "BEGINING"), at(40, "TOTAL"), at(55, "ENDING"), at(70, "YEAR")});
      writeRow(channel_, {then("YR"), at(10, "COST"), at(24, "BOOK VALUE"), at(40, "DEPREC"),
                          at(53, "BOOK VALUE"), at(69, "DEPREC")});
      break;
    case Method::SumOfDigits:
      writeRow(channel_, {then("YEAR"), at(30, " DEPRECIATION"), at(60, "VALUE at YEAR END")});
      break;
    case Method::StraightLine:
      writeRow(channel_, {then("YEAR"), at(30, "DEPRECIATION"), at(60, "REMAINING VALUE")});
      break;
  }
  channel_.writeLine();
}

// A row's items end with the last amount; its line end is an output step of its own.
void ScheduleTable::writeScheduleRow(const DecliningBalanceRow& row) {
  writeItems(channel_, {then(formatPlain(row.scheduleYear)), amountAt(7, row.assetCost),
                        amountAt(22, row.beginningValue), amountAt(37, row.totalDepreciation),
                        amountAt(51, row.endingValue), amountAt(65, row.yearDepreciation)});
  channel_.writeLine();
  pageBreakIfFull();
}

void ScheduleTable::writeScheduleRow(const CalendarRow& row) {
  // Leaves the paging step to the caller, which knows whether another row follows.
  writeItems(channel_, {then(formatPlain(row.calendarYear)), amountAt(30, row.yearDepreciation),
                        amountAt(60, row.valueAtYearEnd)});
  channel_.writeLine();
}

void ScheduleTable::pageBreakIfFull() {
  ++tableLines_;
  // The count starts again after each pause, so 40 rows on the screen pause after 16 and 32. On a
  // printer it runs on past 16 without effect.
  if (tableLines_ == kRowsPerScreenPage && !channel_.isPrinter()) {
    // The pause has to come first, as writing the headings clears the screen and the rows with it.
    console::pauseForEnter(console_, kScreenColours);
    writeScheduleHeadings();
    tableLines_ = 0;
  }
}

void ScheduleTable::writeEndingBookValue(float value) {
  channel_.writeLine();
  writeRow(channel_, {then("Ending Book Value: "), then(formatPicture(kAmountPicture, value))});
}

void ScheduleTable::finishSchedule() {
  channel_.endPage();
  channel_.close();
  console::pauseForEnter(console_, std::nullopt);
}

void writeDecliningBalanceTable(ScheduleTable& table, const DecliningBalanceSchedule& schedule) {
  for (const DecliningBalanceRow& row : schedule.rows) table.writeScheduleRow(row);
  // Tests whether a value was set, so an ending value of 0 still gets its line.
  if (schedule.endingBookValue) table.writeEndingBookValue(*schedule.endingBookValue);
}

void writeCalendarTable(ScheduleTable& table, const std::vector<CalendarRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.writeScheduleRow(rows[i]);
    // No break after the last row: 16 rows do not pause for headings with nothing under them,
    // while 17 pause once.
    if (i + 1 < rows.size()) table.pageBreakIfFull();
  }
}

}  // namespace olvenna
