#include "kelbrit/kelbrit.h"

#include <string_view>

#include "console/entry.h"
#include "console/printer_questions.h"
#include "deal/printout.h"
#include "deal/summary.h"
#include "deal/worksheet.h"

namespace kelbrit {

using console::Channel;
using console::Console;

namespace {

constexpr std::string_view kTitle = "KELBRIT ";
constexpr std::string_view kVersion = "   Version 3.0  ";
constexpr std::string_view kNotice1 = "  Auto Loan Deal Worksheet  ";
constexpr std::string_view kNotice2 = "  Payments for every loan term  ";
static_assert(kTitle.size() % 2 == 0 && kVersion.size() % 2 == 0 && kNotice1.size() % 2 == 0 &&
                  kNotice2.size() % 2 == 0,
              "banner lines unfold in pairs");

void showBanner(Console& console) {
  console::showTitleBanner(console, {std::string(kTitle), std::string(kVersion), std::string(kNotice1),
                                     std::string(kNotice2)});
}

}  // namespace

void runKelbrit(Console& console, Channel& channel) {
  console::installRecovery(channel.recovery());
  console::startConsole(console, /*withBorder=*/true);
  showBanner(console);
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
  deal::enterVehicleDescription(console, deal);
  deal::enterOptionList(console, deal);
  deal::enterMiscellaneousCosts(console, deal);
  deal::enterTradeIn(console, deal);
  deal::enterTaxAndFinance(console, deal);
  deal::computeDealTotals(deal);
  deal::showSummaryAnalysis(console, deal);
  const bool printed = askPrintedAnalysis(console);
  console.setColours(console::kYellowOnBlackBlackBorder);
  if (printed) {
    printCopies(console, channel, deal);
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

void printCopies(Console& console, Channel& channel, const deal::DealRecord& deal) {
  const std::string printer = console::askPrinterNumber(console);
  console::waitPrinterReady(console, console::PrinterReady::RedBoxOnClearedScreen);
  do {
    deal::printDealAnalysis(channel, deal, printer, deal::kelbritHead());
  } while (console::askAnotherCopy(console));
}

bool askAnotherAnalysis(Console& console) {
  console.setColours(console::kYellowOnRed);
  console::drawBox(console, 11, 28, 23, 13);
  console.placeCursor(12, 29);
  console.writeText(" Another Analysis Y/N: ");
  return console::firstKeyIsYes(console);
}

}  // namespace kelbrit
