// Tavrik, the loan calculator: the program's flow from its banner to its exit, the three loan
// questions, the loan summary on channel 1 and the questions that follow it.
#pragma once

#include "console/devices.h"
#include "tavrik/analysis.h"

namespace tavrik {

// The loan analysis screens, light grey on blue (the border as it is).
inline constexpr console::Colours kAnalysisColours{console::colour::kLightGrey,
                                                   console::colour::kBlue, std::nullopt};

// The whole program: recovery, start-up, banner, then one analysis after another until the
// user declines another one (exitProgram unwinds as ProgramEnd).
void runTavrik(console::Console& console, console::Channel& channel);

// Analyses in light grey on blue, each from a full reset, until the user ends the program.
[[noreturn]] void runLoanAnalysis(console::Console& console, console::Channel& channel);

// The amount, the rate and the term, each asked at column 20 (rows 8, 10 and 12) until it is
// greater than zero (the amount on a cleared screen), and with a notice under it while it lies
// outside the bounds of the loan arithmetic.
LoanTerms askLoanTerms(console::Console& console);

// The output question, then the summary and, on request, the amortisation table on the device
// chosen; channel 1 is closed at the end. A copy given up at a device message unwinds as
// console::GaveUp with the channel closed.
void reportLoanAnalysis(console::Console& console, console::Channel& channel,
                        LoanAnalysis& analysis);

// The six summary lines on channel 1 (rows 6 to 16 on a cleared screen).
void writeLoanSummary(console::Channel& channel, const LoanAnalysis& analysis);

// " Do you want an Amoritization table Y/N " in its box below the cursor; true for yes.
bool askAmortisationTable(console::Console& console);

// "Run another analysis Y/N" on a cleared screen; true for yes.
bool askAnotherLoanAnalysis(console::Console& console);

}  // namespace tavrik
