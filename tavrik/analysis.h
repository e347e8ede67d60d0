// What Tavrik holds for one analysis.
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

  bool continuousPrintout() const { return printoutChoice == "C" || printoutChoice == "c"; }
};

}  // namespace tavrik
