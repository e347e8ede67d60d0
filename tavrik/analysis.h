// What Tavrik holds for one analysis, and the small output pieces its screens share.
#pragma once

#include <string>
#include <string_view>

#include "console/devices.h"
#include "console/entry.h"
#include "tavrik/loan.h"

namespace tavrik {

// Everything of one analysis; a new analysis starts from a fresh one (all zero, texts empty).
struct LoanAnalysis {
  LoanTerms terms;
  LoanSummary summary;
  console::Key outputChoice;   // "S", "s", "P" or "p"
  std::string printoutChoice;  // "c", "C", "u" or "U" with the printer; empty with the screen

  bool toPrinter() const { return console::outputChoiceOf(outputChoice) == console::OutputChoice::Printer; }
  bool continuousPrintout() const { return printoutChoice == "C" || printoutChoice == "c"; }
};

// Ends the printed page: a form feed and a line end on channel 1. On the screen nothing is
// written: the page the user reads is cleared by the next screen anyway, and a form feed
// would only leave a stray character there.
void ejectPage(console::Channel& channel);

}  // namespace tavrik
