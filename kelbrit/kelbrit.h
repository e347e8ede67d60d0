// Kelbrit, the auto loan worksheet: its banner, then one deal analysis after another (vehicle,
// options, costs, trade-in, tax and finance, the summary, an optional printout) until the user
// declines another analysis.
#pragma once

#include "console/channel.h"
#include "console/screen.h"
#include "deal/deal_record.h"

namespace kelbrit {

// The screen Kelbrit leaves behind at its end.
inline constexpr console::Colours kExitColours = console::kBrightWhiteOnBlackBlackBorder;

// The whole program: recovery, start-up, banner, analyses, exit (exitProgram unwinds as
// ProgramEnd).
void runKelbrit(console::Console& console, console::Channel& channel);

// One analysis on a cleared deal, from the vehicle to the printed-analysis question and the
// printout; it leaves the screen on which the another-analysis box is drawn.
void runAnalysis(console::Console& console, console::Channel& channel, deal::DealRecord& deal);

// "Do you want a printed analysis Y/N" on row 24; only the four letters count. True for yes.
bool askPrintedAnalysis(console::Console& console);

// " Another Analysis Y/N: " in its box over whatever the screen shows; the first key decides.
bool askAnotherAnalysis(console::Console& console);

}  // namespace kelbrit
