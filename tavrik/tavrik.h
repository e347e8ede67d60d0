// Tavrik, the loan calculator: the program's flow from its banner to its exit, the three loan
// questions, the loan summary on channel 1 and the questions that follow it.
#pragma once

#include <string_view>

#include "console/devices.h"
#include "tavrik/analysis.h"

namespace tavrik {

// The whole program: recovery, start-up, banner, then one analysis after another until the
// user declines another one (exitProgram unwinds as ProgramEnd).
void runTavrik(console::Console& console, console::Channel& channel);

// Analyses in light grey on blue, each from a full reset, until the user ends the program.
[[noreturn]] void runLoanAnalysis(console::Console& console, console::Channel& channel);

// One of the three loan questions: asked at its row, again while the answer is not greater
// than zero (the amount on a cleared screen), and again with a notice under it while the
// answer lies outside the bounds of the loan arithmetic.
struct LoanQuestion {
  int row;
  std::string_view text;
  bool clearsScreen;
  std::string_view (*refusal)(float);
};
inline constexpr LoanQuestion kAmountQuestion{8, "Total Amount of your loan: $", true, amountRefusal};
inline constexpr LoanQuestion kRateQuestion{10, "Enter interest rate (EX 13=13%):", false, rateRefusal};
inline constexpr LoanQuestion kYearsQuestion{12, "How many years will the loan be for:", false, termRefusal};
float askLoanValue(console::Console& console, const LoanQuestion& question);

// The six summary lines on channel 1 (rows 6 to 16 on a cleared screen).
void writeLoanSummary(console::Channel& channel, const LoanAnalysis& analysis);

// " Do you want an Amoritization table Y/N " in its box below the cursor; true for yes.
bool askAmortisationTable(console::Console& console);

// "Run another analysis Y/N" on a cleared screen; true for yes.
bool askAnotherLoanAnalysis(console::Console& console);

}  // namespace tavrik
