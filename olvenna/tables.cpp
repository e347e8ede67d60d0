#include "olvenna/tables.h"

#include <utility>

#include "console/entry.h"
#include "console/numbers.h"

namespace olvenna {

using console::Channel;
using console::Console;
using console::Key;

namespace {
constexpr char kFormFeed[] = "\f";
}  // namespace

ScheduleTable::ScheduleTable(Console& console, Channel& channel, Method method, Key outputChoice)
    : console_(console), channel_(channel), method_(method), outputChoice_(std::move(outputChoice)) {}

bool ScheduleTable::toPrinter() const { return outputChoice_ == "P" || outputChoice_ == "p"; }

void ScheduleTable::writeScheduleHeadings() {
  console_.clearScreen();
  switch (method_) {
    case Method::DecliningBalance:
      channel_.tabTo(25);
      channel_.writeText("BEGINING");
      channel_.tabTo(40);
      channel_.writeText("TOTAL");
      channel_.tabTo(55);
      channel_.writeText("ENDING");
      channel_.tabTo(70);
      channel_.writeLine("YEAR");
      channel_.writeText("YR");
      channel_.tabTo(10);
      channel_.writeText("COST");
      channel_.tabTo(24);
      channel_.writeText("BOOK VALUE");
      channel_.tabTo(40);
      channel_.writeText("DEPREC");
      channel_.tabTo(53);
      channel_.writeText("BOOK VALUE");
      channel_.tabTo(69);
      channel_.writeLine("DEPREC");
      break;
    case Method::SumOfDigits:
      channel_.writeText("YEAR");
      channel_.tabTo(30);
      channel_.writeText(" DEPRECIATION");
      channel_.tabTo(60);
      channel_.writeLine("VALUE at YEAR END");
      break;
    case Method::StraightLine:
      channel_.writeText("YEAR");
      channel_.tabTo(30);
      channel_.writeText("DEPRECIATION");
      channel_.tabTo(60);
      channel_.writeLine("REMAINING VALUE");
      break;
  }
  channel_.writeLine();
}

void ScheduleTable::writeAmountAt(int column, float amount) {
  channel_.tabTo(column);
  channel_.writeText(console::formatPicture(kAmountPicture, amount));
}

void ScheduleTable::writeScheduleRow(const DecliningBalanceRow& row) {
  channel_.writeText(console::formatPlain(row.scheduleYear));
  writeAmountAt(7, row.assetCost);
  writeAmountAt(22, row.beginningValue);
  writeAmountAt(37, row.totalDepreciation);
  writeAmountAt(51, row.endingValue);
  writeAmountAt(65, row.yearDepreciation);
  channel_.writeLine();
  pageBreakIfFull();
}

void ScheduleTable::writeScheduleRow(const CalendarRow& row) {
  channel_.writeText(console::formatPlain(row.calendarYear));
  writeAmountAt(30, row.yearDepreciation);
  writeAmountAt(60, row.valueAtYearEnd);
  channel_.writeLine();
}

void ScheduleTable::pageBreakIfFull() {
  ++tableLines_;
  if (tableLines_ == kRowsPerScreenPage && !toPrinter()) {
    console::pauseForEnter(console_, console::kYellowOnBlack);
    writeScheduleHeadings();
    tableLines_ = 0;
  }
}

void ScheduleTable::writeEndingBookValue(float value) {
  channel_.writeLine();
  channel_.writeText("Ending Book Value: ");
  channel_.writeLine(console::formatPicture(kAmountPicture, value));
}

void ScheduleTable::finishSchedule() {
  if (toPrinter()) channel_.writeLine(kFormFeed);
  channel_.close();
  console::pauseForEnter(console_, std::nullopt);
}

void writeDecliningBalanceTable(ScheduleTable& table, const DecliningBalanceSchedule& schedule) {
  for (const DecliningBalanceRow& row : schedule.rows) table.writeScheduleRow(row);
  if (schedule.endingBookValue) table.writeEndingBookValue(*schedule.endingBookValue);
}

void writeCalendarTable(ScheduleTable& table, const std::vector<CalendarRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.writeScheduleRow(rows[i]);
    if (i + 1 < rows.size()) table.pageBreakIfFull();
  }
}

}  // namespace olvenna
