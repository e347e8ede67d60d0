// The amortisation table: the printout choice asked when the printer is chosen, and the table
// of every payment grouped by years, written to channel 1 with its year totals and paging.
#pragma once

#include <string>

#include "console/devices.h"
#include "tavrik/analysis.h"
#include "tavrik/schedule.h"

namespace tavrik {

// "Enter choice" for a printout: continuous ("c", "C") or prompted after each year ("u", "U");
// the screen is cleared and the choice shown again on any other answer.
std::string askPrintoutChoice(console::Console& console, float loanYears);

// The month of the first payment, 1 to 12 (fractions accepted); asked again two rows lower.
float askFirstPaymentMonth(console::Console& console);

// Writes the whole table to channel 1 and closes the channel, at the end of the table or when
// the user stops it with ESCAPE.
void runAmortisation(console::Console& console, console::Channel& channel,
                     const LoanAnalysis& analysis);

// The two heading lines, each word over its column, and the rule under them.
void writeAmortisationHeadings(console::Channel& channel);
// Rounds the row's values to cents (carried on by the schedule) and writes the row.
void writePaymentRow(console::Channel& channel, LoanSchedule& schedule);
// The year's totals; on a printer two empty lines follow them.
void writeYearTotals(console::Channel& channel, const YearTotals& totals);

// An amount with exactly two decimals as the year totals show it: a blank (a "-" when
// negative), the whole dollars (0 below one dollar), a point and two cent digits.
std::string twoDecimalAmount(float amount);

}  // namespace tavrik
