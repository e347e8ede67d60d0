// Sorvane, the dealership worksheet: its banner, then one analysis after another from the main
// menu (a new customer and deal, or a saved one retrieved), the summary, and the analysis menu
// (print, save, another analysis, exit).
#pragma once

#include "console/channel.h"
#include "console/screen.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// The screen Sorvane leaves behind at its end.
inline constexpr console::Colours kExitColours = console::kBrightWhiteOnBlackBlackBorder;

// What the program holds for one analysis. Nothing of it survives into the next one.
struct Analysis {
  CustomerRecord customer;
  deal::DealRecord deal;
};

// The whole program: recovery, start-up, banner, analyses, exit (exitProgram unwinds as
// ProgramEnd).
void runSorvane(console::Console& console, console::Channel& channel);

// The main menu on a full reset of the analysis: 1 or 2, the box drawn again over itself on an
// answer out of range.
enum class MainChoice { NewCustomer = 1, RetrieveCustomer = 2 };
MainChoice mainMenu(console::Console& console, console::Channel& channel, Analysis& analysis);

// The analysis menu, cleared and drawn again on an answer out of range.
enum class AnalysisChoice { Print = 1, Save = 2, AnotherAnalysis = 3, Exit = 4 };
AnalysisChoice analysisMenu(console::Console& console);

// Every screen of a new customer's analysis, from the general information to the summary.
void enterNewCustomer(console::Console& console, Analysis& analysis);

// "Press ENTER for Analysis Menu" on row 24 and the wait for ENTER.
void awaitAnalysisMenu(console::Console& console);

// The copies of the analysis with Sorvane's head (deal::printCopies: the printer number, the
// printer-ready screen and one copy after another as long as "Another Copy" is answered yes).
void printCompleteAnalysis(console::Console& console, console::Channel& channel,
                           const Analysis& analysis);

}  // namespace sorvane
