#include "olvenna/tables.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Every line of a table starts at column 1, so an item there follows the line start directly,
// with no tab step.
constexpr int kLineStart = 1;

RowItem itemAt(int place, std::string_view text) {
  return place == kLineStart ? then(text) : at(place, text);
}

// A value in its column's form.
template <typename Row>
std::string fieldText(const ScheduleColumn<Row>& column, float value) {
  return column.form == FieldForm::Plain ? formatPlain(value)
                                         : formatPicture(kAmountPicture, value);
}

}  // namespace

template <typename Row>
ScheduleTable<Row>::ScheduleTable(Console& console, Channel& channel,
                                  std::span<const ScheduleColumn<Row>> columns)
    : console_(console), channel_(channel), columns_(columns) {}

// A heading line: its words over their columns; not written when no column has a word on it.
template <typename Row>
void ScheduleTable<Row>::writeHeadingLine(HeadingWord ScheduleColumn<Row>::*line) {
  std::vector<RowItem> items;
  for (const ScheduleColumn<Row>& column : columns_) {
    const HeadingWord& word = column.*line;
    if (!word.text.empty()) items.push_back(itemAt(column.place + word.offset, word.text));
  }
  if (!items.empty()) writeRow(channel_, std::span<const RowItem>(items));
}

template <typename Row>
void ScheduleTable<Row>::writeScheduleHeadings() {
  console_.clearScreen();
  writeHeadingLine(&ScheduleColumn<Row>::upper);
  writeHeadingLine(&ScheduleColumn<Row>::lower);
  channel_.writeLine();
}

// A row's items end with the last amount; its line end is an output step of its own.
template <typename Row>
void ScheduleTable<Row>::writeScheduleRow(const Row& row) {
  std::vector<RowItem> items;
  for (const ScheduleColumn<Row>& column : columns_) {
    items.push_back(itemAt(column.place, fieldText(column, row.*column.value)));
  }
  writeItems(channel_, std::span<const RowItem>(items));
  channel_.writeLine();
}

template <typename Row>
void ScheduleTable<Row>::pageBreakIfFull() {
  ++tableLines_;
  if (tableLines_ == kRowsPerScreenPage && !channel_.isPrinter()) {
    console::pauseForEnter(console_, kScreenColours);
    writeScheduleHeadings();
    tableLines_ = 0;
  }
}

template <typename Row>
void ScheduleTable<Row>::writeEndingBookValue(float value) {
  channel_.writeLine();
  writeRow(channel_, {then("Ending Book Value: "), then(formatPicture(kAmountPicture, value))});
}

template <typename Row>
void ScheduleTable<Row>::finishSchedule() {
  channel_.endPage();
  channel_.close();
  console::pauseForEnter(console_, std::nullopt);
}

template class ScheduleTable<DecliningBalanceRow>;
template class ScheduleTable<CalendarRow>;

void writeDecliningBalanceTable(ScheduleTable<DecliningBalanceRow>& table,
                                const DecliningBalanceSchedule& schedule) {
  for (const DecliningBalanceRow& row : schedule.rows) {
    table.writeScheduleRow(row);
    table.pageBreakIfFull();
  }
  if (schedule.endingBookValue) table.writeEndingBookValue(*schedule.endingBookValue);
}

void writeCalendarTable(ScheduleTable<CalendarRow>& table, const std::vector<CalendarRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.writeScheduleRow(rows[i]);
    if (i + 1 < rows.size()) table.pageBreakIfFull();
  }
}

}  // namespace olvenna
