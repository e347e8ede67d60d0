#include "sorvane/sorvane.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "console/entry.h"
#include "console/form.h"
#include "deal/summary.h"
#include "deal/worksheet.h"
#include "sorvane/customer_file.h"

namespace sorvane {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"   SORVANE  ", "   Version 2.0  ", "  Dealership Deal Worksheets  ",
                                  "  Customers, deals, payments  "};
static_assert(console::unfoldsInPairs(kBanner));

// A menu's entries at column 28 of their rows.
struct MenuEntry {
  int row;
  std::string_view text;
};

// The menu box (rows 6 to 17, columns 26 to 55) in yellow on red with its entries.
void drawMenu(Console& console, std::initializer_list<MenuEntry> entries) {
  console.setColours(console::kYellowOnRed);
  console::drawBox(console, 6, 26, 28, 17);
  for (const MenuEntry& entry : entries) {
    console.placeCursor(entry.row, 28);
    console.writeText(entry.text);
  }
}

bool isMainMenuEntry(float value) { return menuSelection(value, 1, 2).has_value(); }
bool isAnalysisMenuEntry(float value) { return menuSelection(value, 1, 4).has_value(); }

void resetAnalysis(Channel& channel, Analysis& analysis) {
  clearCustomer(analysis.customer);
  deal::clearDeal(analysis.deal);
  if (channel.isOpen()) channel.close();
}

}  // namespace

void runSorvane(Console& console, Channel& channel) {
  console::installRecovery(channel.recovery());
  console::startConsole(console, /*withBorder=*/true);
  console::showTitleBanner(console, kBanner);
  Analysis analysis;
  for (;;) {
    if (mainMenu(console, channel, analysis) == MainChoice::NewCustomer) {
      enterNewCustomer(console, analysis);
    } else {
      retrieveCustomerData(console, channel, analysis.customer, analysis.deal);
      deal::showSummaryAnalysis(console, analysis.deal);
    }
    awaitAnalysisMenu(console);
    for (AnalysisChoice choice = analysisMenu(console); choice != AnalysisChoice::AnotherAnalysis;
         choice = analysisMenu(console)) {
      switch (choice) {
        case AnalysisChoice::Print: printCompleteAnalysis(console, channel, analysis); break;
        case AnalysisChoice::Save: saveCustomerData(console, channel, analysis.customer, analysis.deal); break;
        case AnalysisChoice::Exit:
          resetAnalysis(channel, analysis);
          console::exitProgram(console, console::kBrightWhiteOnBlackBlackBorder);
        case AnalysisChoice::AnotherAnalysis: break;
      }
    }
  }
}

std::optional<int> menuSelection(float value, int lowest, int highest) {
  if (!(value >= static_cast<float>(lowest) && value <= static_cast<float>(highest))) return std::nullopt;
  return static_cast<int>(std::nearbyint(value));  // the default rounding: halves to even
}

MainChoice mainMenu(Console& console, Channel& channel, Analysis& analysis) {
  resetAnalysis(channel, analysis);
  console.setColours(console::kYellowOnBlackBlackBorder);
  console.clearScreen();
  float value = 0.0F;
  // An answer out of range draws the box again over itself, which blanks the answer inside it.
  console::askOnScreen(console, {15, 32, "Enter selection:", &value, {.inRange = isMainMenuEntry}}, [&] {
    drawMenu(console, {{10, "1- Enter New Customer Data"}, {12, "2- Retrieve Customer Data"}});
  });
  console.setColours(console::kYellowOnBlackBlackBorder);
  return static_cast<MainChoice>(*menuSelection(value, 1, 2));
}

AnalysisChoice analysisMenu(Console& console) {
  float value = 0.0F;
  // An answer out of range clears the screen and draws the menu again.
  console::askOnScreen(console, {16, 32, "Enter selection:", &value, {.inRange = isAnalysisMenuEntry}}, [&] {
    console.setColours(console::kYellowOnBlackBlackBorder);
    console.clearScreen();
    drawMenu(console, {{8, "1- Print Complete Analysis"},
                       {10, "2- Save Customer Data"},
                       {12, "3- Another Analysis"},
                       {14, "4- Exit Program"}});
  });
  console.setColours(console::kYellowOnBlackBlackBorder);
  return static_cast<AnalysisChoice>(*menuSelection(value, 1, 4));
}

void enterNewCustomer(Console& console, Analysis& analysis) {
  enterGeneralInformation(console, analysis.customer);
  enterCustomerInformation(console, analysis.customer);
  deal::enterDeal(console, analysis.deal);
  deal::showSummaryAnalysis(console, analysis.deal);
}

void awaitAnalysisMenu(Console& console) {
  console.setColours(console::kYellowOnRed);
  console.placeCursor(24, 25);
  console.writeText("Press ENTER for Analysis Menu");
  console.setColours(console::kYellowOnBlackBlackBorder);
  console::awaitKey(console, {console::keys::kEnter});
}

void printCompleteAnalysis(Console& console, Channel& channel, const Analysis& analysis) {
  console.setColours(console::kYellowOnBlackBlackBorder);
  deal::printCopies(console, channel, analysis.deal, customerHead(analysis.customer));
}

}  // namespace sorvane
