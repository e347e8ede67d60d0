#include "kelbrit/kelbrit.h"

#include <string_view>

#include "console/entry.h"
#include "deal/summary.h"
#include "deal/worksheet.h"

namespace kelbrit {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"KELBRIT ", "   Version 3.0  ", "  Auto Loan Deal Worksheet  ",
                                  "  Payments for every loan term  "};
static_assert(console::unfoldsInPairs(kBanner));

}  // namespace

void runKelbrit(Console& console, Channel& channel) {
  console::installRecovery(channel.recovery());
  console::startConsole(console, /*withBorder=*/true);
  console::showTitleBanner(console, kBanner);
  deal::DealRecord deal;
  do {
    runAnalysis(console, channel, deal);
  } while (askAnotherAnalysis(console));
  deal::clearDeal(deal);
  console::exitProgram(console, console::kBrightWhiteOnBlackBlackBorder);
}

void runAnalysis(Console& console, Channel& channel, deal::DealRecord& deal) {
  deal::clearDeal(deal);
  console.setColours(console::kYellowOnBlackBlackBorder);
  console.clearScreen();
  deal::enterDeal(console, deal);
  deal::showSummaryAnalysis(console, deal);
  const bool printed = askPrintedAnalysis(console);
  console.setColours(console::kYellowOnBlackBlackBorder);
  if (printed) {
    deal::printCopies(console, channel, deal, kelbritHead());
  } else {
    console.clearScreen();
  }
}

bool askPrintedAnalysis(Console& console) {
  console.setColours(console::kYellowOnRed);
  console.placeCursor(24, 25);
  console.writeLine("Do you want a printed analysis Y/N");
  return console::awaitYesNo(console);
}

bool askAnotherAnalysis(Console& console) {
  console.setColours(console::kYellowOnRed);
  console::drawBox(console, 11, 28, 23, 13);
  console.placeCursor(12, 29);
  console.writeText(" Another Analysis Y/N: ");
  return console::firstKeyIsYes(console);
}

}  // namespace kelbrit
