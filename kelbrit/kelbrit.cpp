#include "kelbrit/kelbrit.h"

#include <string_view>

#include "console/entry.h"
#include "console/printer_questions.h"
#include "console/program.h"
#include "deal/printout.h"
#include "deal/summary.h"
#include "deal/worksheet.h"
#include "kelbrit/kelbrit_head.h"

namespace kelbrit {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"KELBRIT ", "   Version 3.0  ", "  Auto Loan Deal Worksheet  ",
                                  "  Payments for every loan term  "};

}  // namespace

void runKelbrit(Console& console, Channel& channel) {
  console::startProgram(console, channel, kBanner, /*withBorder=*/true);
  deal::DealRecord deal;
  do {
    runAnalysis(console, channel, deal);
  } while (askAnotherAnalysis(console));
  deal::clearDeal(deal);
  console::exitProgram(console, kExitColours);
}

void runAnalysis(Console& console, Channel& channel, deal::DealRecord& deal) {
  deal::clearDeal(deal);
  console.setColours(console::kQuestionColours);
  console.clearScreen();
  deal::enterDeal(console, deal);
  deal::showSummaryAnalysis(console, deal);
  // A first copy given up at a printer's message goes back to the summary and its question, so
  // that the deal can still be printed once the printer is fixed.
  while (askPrintedAnalysis(console)) {
    console.setColours(console::kQuestionColours);
    if (deal::printCopies(console, channel, deal, kelbritHead())) return;
    deal::showSummaryAnalysis(console, deal);
  }
  console.setColours(console::kQuestionColours);
  console.clearScreen();
}

bool askPrintedAnalysis(Console& console) {
  deal::startClosingLine(console);
  console.writeLine("Do you want a printed analysis Y/N");
  return console::awaitYesNo(console);
}

bool askAnotherAnalysis(Console& console) {
  // In the place of the "Another Copy" box.
  console::drawRedQuestionBox(console, console::kAnotherCopyBox);
  console.writeText(" Another Analysis Y/N: ");
  return console::firstKeyIsYes(console);
}

}  // namespace kelbrit
