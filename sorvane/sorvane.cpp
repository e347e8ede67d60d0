/*
 * Runs the program as two nested menu loops around one Analysis. The outer loop resets the
 * analysis at the main menu, then fills it by entry or by retrieval; both ways show the summary
 * before the wait for the analysis menu. The inner loop prints and saves that same analysis as
 * often as asked, until another analysis or the exit is chosen. A GaveUp from retrieval or saving
 * is caught here and becomes a return to a menu.
 */
#include "sorvane/sorvane.h"

#include <string>

#include "console/entry.h"
#include "console/form.h"
#include "console/menu.h"
#include "console/program.h"
#include "deal/summary.h"
#include "deal/worksheet.h"
#include "sorvane/customer_file.h"
#include "sorvane/customer_head.h"

namespace sorvane {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"   SORVANE  ", "   Version 2.0  ",
                                  "  Dealership Deal Worksheets  ",
                                  "  Customers, deals, payments  "};

constexpr console::MenuEntry kMainMenuEntries[] = {{10, "1- Enter New Customer Data"},
                                                   {12, "2- Retrieve Customer Data"}};
// An answer out of range draws the box again over itself, which blanks the answer inside it.
constexpr console::Menu kMainMenu{.boxTop = 6,
                                  .boxBottom = 17,
                                  .entries = kMainMenuEntries,
                                  .selectionRow = 15,
                                  .boxColours = console::kBoxColours};
static_assert(console::menuFits(kMainMenu));

// The number in each text must match its value in AnalysisChoice, because analysisMenu casts the
// answer straight to that type.
constexpr console::MenuEntry kAnalysisMenuEntries[] = {{8, "1- Print Complete Analysis"},
                                                       {10, "2- Save Customer Data"},
                                                       {12, "3- Another Analysis"},
                                                       {14, "4- Exit Program"}};
// An answer out of range clears the screen and draws the menu again.
constexpr console::Menu kAnalysisMenu{.boxTop = 6,
                                      .boxBottom = 17,
                                      .entries = kAnalysisMenuEntries,
                                      .selectionRow = 16,
                                      .boxColours = console::kBoxColours,
                                      .screen = console::MenuScreen::ClearedBeforeEachDrawing,
                                      .screenColours = console::kQuestionColours};
static_assert(console::menuFits(kAnalysisMenu));

// A retrieval that the user gives up goes back to the main menu: false then.
bool retrieveGivingUp(Console& console, Channel& channel, Analysis& analysis) {
  try {
    retrieveCustomerData(console, channel, analysis.customer, analysis.deal);
  } catch (const console::GaveUp&) {
    return false;
  }
  // Reached only when the retrieval ran to its end, and outside the try: a GaveUp thrown by the
  // summary would not count as a retrieval given up.
  deal::showSummaryAnalysis(console, analysis.deal);
  return true;
}

// A save that the user gives up touches no file and goes back to the analysis menu.
void saveGivingUp(Console& console, Channel& channel, const Analysis& analysis) {
  // Only GaveUp is swallowed; any other exception passes on to the caller. The analysis is const
  // here, so it can be saved again after giving up.
  try {
    saveCustomerData(console, channel, analysis.customer, analysis.deal);
  } catch (const console::GaveUp&) {
  }
}

// Runs at every main menu and before the exit. The channel is shared by printing and customer
// files, so one still open is closed before the next use.
void resetAnalysis(Channel& channel, Analysis& analysis) {
  clearCustomer(analysis.customer);
  deal::clearDeal(analysis.deal);
  if (channel.isOpen()) channel.close();
}

}  // namespace

void runSorvane(Console& console, Channel& channel) {
  console::startProgram(console, channel, kBanner, /*withBorder=*/true);
  Analysis analysis;
  for (;;) {
    if (mainMenu(console, channel, analysis) == MainChoice::NewCustomer) {
      enterNewCustomer(console, analysis);
    } else if (!retrieveGivingUp(console, channel, analysis)) {
      // Back to mainMenu, whose reset clears whatever the retrieval had filled in before it was
      // given up.
      continue;
    }
    awaitAnalysisMenu(console);
    // Choice 3 ends this loop without entering the switch, and the outer loop then starts over at
    // the main menu.
    for (AnalysisChoice choice = analysisMenu(console); choice != AnalysisChoice::AnotherAnalysis;
         choice = analysisMenu(console)) {
      switch (choice) {
        case AnalysisChoice::Print:
          printCompleteAnalysis(console, channel, analysis);
          break;
        case AnalysisChoice::Save:
          saveGivingUp(console, channel, analysis);
          break;
        case AnalysisChoice::Exit:
          resetAnalysis(channel, analysis);
          // Leaves by unwinding as ProgramEnd, so control does not run on into the next case and
          // no break is needed.
          console::exitProgram(console, kExitColours);
        case AnalysisChoice::AnotherAnalysis:
          break;
      }
    }
  }
}

MainChoice mainMenu(Console& console, Channel& channel, Analysis& analysis) {
  resetAnalysis(channel, analysis);
  console.setColours(console::kQuestionColours);
  console.clearScreen();
  const int selection = console::askMenuSelection(console, kMainMenu);
  console.setColours(console::kQuestionColours);
  // The cast relies on the menu's numbering: 1 becomes NewCustomer, 2 becomes RetrieveCustomer.
  return static_cast<MainChoice>(selection);
}

AnalysisChoice analysisMenu(Console& console) {
  const int selection = console::askMenuSelection(console, kAnalysisMenu);
  console.setColours(console::kQuestionColours);
  return static_cast<AnalysisChoice>(selection);
}

// Ends on the summary as a retrieval does, so runSorvane can go on to awaitAnalysisMenu either
// way.
void enterNewCustomer(Console& console, Analysis& analysis) {
  enterGeneralInformation(console, analysis.customer);
  enterCustomerInformation(console, analysis.customer);
  deal::enterDeal(console, analysis.deal);
  deal::showSummaryAnalysis(console, analysis.deal);
}

void awaitAnalysisMenu(Console& console) {
  deal::startClosingLine(console);
  console.writeText("Press ENTER for Analysis Menu");
  console.setColours(console::kQuestionColours);
  console::awaitKey(console, {console::keys::kEnter});
}

void printCompleteAnalysis(Console& console, Channel& channel, const Analysis& analysis) {
  console.setColours(console::kQuestionColours);
  deal::printCopies(console, channel, analysis.deal, customerHead(analysis.customer));
}

}  // namespace sorvane
