// Olvenna's depreciation tables on channel 1: the headings of each method, the rows in their
// columns, the paging of screen output, the closing line of a declining-balance schedule and the
// end of every table.
//
// A table lives from the output question to finishSchedule; the channel it writes to has been
// opened by askOutputDevice and is closed by finishSchedule. Device failures are recovered inside
// the channel, so nothing here sees one.
#pragma once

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

class ScheduleTable {
 public:
  // Written on channel 1 as the output question opened it: paged on the screen, or printed.
  ScheduleTable(console::Console& console, console::Channel& channel, Method method);

  // Clears the screen (whatever the device) and writes the method's headings on the channel.
  void writeScheduleHeadings();
  // One declining-balance row, then the paging step (after every row, the last one included).
  void writeScheduleRow(const DecliningBalanceRow& row);
  // One sum-of-digits or straight-line row; these tables page between rows (pageBreakIfFull).
  void writeScheduleRow(const CalendarRow& row);
  // Counts the row; on the screen, after 16 rows, the ENTER pause and fresh headings.
  void pageBreakIfFull();
  // An empty line and "Ending Book Value: " with the amount.
  void writeEndingBookValue(float value);
  // The page ended on the printer, the channel closed, and the ENTER pause over the last page.
  void finishSchedule();

 private:
  console::Console& console_;
  console::Channel& channel_;
  Method method_;
  int tableLines_ = 0;
};

// The rows of a declining-balance schedule and, when it ends with the useful life, its closing
// line.
void writeDecliningBalanceTable(ScheduleTable& table, const DecliningBalanceSchedule& schedule);
// The rows of a sum-of-digits or straight-line schedule, paging between rows.
void writeCalendarTable(ScheduleTable& table, const std::vector<CalendarRow>& rows);

}  // namespace olvenna
