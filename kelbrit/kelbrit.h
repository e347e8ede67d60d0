// Kelbrit, the auto loan worksheet: its banner, then one deal analysis after another (vehicle,
// options, costs, trade-in, tax and finance, the summary, an optional printout) until the user
// declines another analysis.
#pragma once

#include "console/channel.h"
#include "console/screen.h"
#include "deal/deal_record.h"

namespace kelbrit {

// The whole program: recovery, start-up, banner, analyses, exit (exitProgram unwinds as
// ProgramEnd).
void runKelbrit(console::Console& console, console::Channel& channel);

// One analysis on a cleared deal, from the vehicle to the printed-analysis question and the
// printout; it leaves the screen on which the another-analysis box is drawn.
void runAnalysis(console::Console& console, console::Channel& channel, deal::DealRecord& deal);

// "Do you want a printed analysis Y/N" on row 24; only the four letters count. True for yes.
bool askPrintedAnalysis(console::Console& console);

// The printer number, the printer-ready screen and one copy after another on that printer, as
// long as "Another Copy" is answered yes.
void printCopies(console::Console& console, console::Channel& channel, const deal::DealRecord& deal);

// " Another Analysis Y/N: " in its box over whatever the screen shows; the first key decides.
bool askAnotherAnalysis(console::Console& console);

}  // namespace kelbrit
