// The printed deal analysis: one paper copy of a deal, written on channel 1 from the record alone.
//
// A copy is the program's head, the vehicle and the money column on the first page, then on a
// new page the trade-in (when one is used), the loan analysis (when the summary shows its table)
// and the line that says what stays out of the loan. Every line is declared on the console's
// report-row seam; lines end with carriage return and line feed, pages with a form feed and a
// line end, and nothing else is sent. Printer failures are recovered inside channel 1 (the
// message, ENTER, the failed step sent again whole), so a copy always completes or the program
// ends; nothing is lost or sent twice.
#pragma once

#include <functional>
#include <string_view>

#include "console/channel.h"
#include "console/screen.h"
#include "deal/deal_record.h"

namespace deal {

// What the program puts on paper besides the body shared by Sorvane and Kelbrit, each written on
// channel 1 (either may be empty): the lines of its head, before "VEHICLE DESCRIPTION", and what
// follows the rule that ends the trade-in section.
struct PrintoutHead {
  std::function<void(console::Channel&)> writeHead;
  std::function<void(console::Channel&)> writeAfterTradeInRule;
};

// The rule across the page: 79 underscores on a line of their own. It ends the trade-in section
// and frames the general information and the customer in Sorvane's head.
void writeRule(console::Channel& channel);

// One copy of the analysis on `printer` (1 to Device::kPrinters): opens channel 1 there, writes the
// whole report and closes it. The record is only read, so every copy is the same.
void printDealAnalysis(console::Channel& channel, const DealRecord& deal, console::Device printer,
                       const PrintoutHead& head);

// The option lines of the money column: one line per option up to the end marker, its cost in
// the money column. Returns the options total added up again while the lines are listed, the
// same way the deal's totals add it up, so it equals the stored total of an entered deal.
float writeOptionLines(console::Channel& channel, const DealRecord& deal);

// The printed analysis as both programs offer it: the printer number, the printer-ready screen,
// then one copy after another on that printer with `head`, as long as "Another Copy" is answered
// yes. A copy the user gives up at a device message ends the first copy's printing (back to the
// caller, false) or goes back to "Another Copy"; true once the first copy has printed.
bool printCopies(console::Console& console, console::Channel& channel, const DealRecord& deal,
                 const PrintoutHead& head);

}  // namespace deal
