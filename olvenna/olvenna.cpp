#include "olvenna/olvenna.h"

#include <array>
#include <string>
#include <string_view>

#include "console/entry.h"
#include "console/form.h"
#include "console/menu.h"
#include "console/numbers.h"
#include "console/program.h"
#include "olvenna/schedule.h"
#include "olvenna/tables.h"

namespace olvenna {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"  DEPRECIATION  ", "   Version 1.0  ",
                                  "  Asset Depreciation Schedules  ",
                                  "  Written for the sales desk  "};

// Where the schedules ask their questions.
constexpr int kQuestionColumn = 16;

// Shown below a question whose answer a schedule cannot use, stating the bounds it can use; the
// question is then asked again in its place.
std::string_view amountRefusal(float amount) {
  static const std::string kHint = "Amount must lie between " + console::plainText(-kMaxAmount) +
                                   " and " + console::plainText(kMaxAmount).substr(1);
  return isUsableAmount(amount) ? std::string_view{} : kHint;
}
std::string_view lifeRefusal(float usefulLife) {
  static const std::string kHint = "Life must be a whole number of years from 1 to " +
                                   std::to_string(static_cast<int>(kMaxUsefulLife));
  return isUsableLife(usefulLife) ? std::string_view{} : kHint;
}

// The questions of a schedule, at column 16 on their rows: an amount or a life is asked again in
// its place, with a hint on the row below, until a schedule can use it.
console::Question amountQuestion(int row, std::string_view prompt, float& amount) {
  return {row, kQuestionColumn, prompt, &amount, {.bound = amountRefusal}};
}
console::Question lifeQuestion(int row, std::string_view prompt, float& usefulLife) {
  return {row, kQuestionColumn, prompt, &usefulLife, {.bound = lifeRefusal}};
}
console::Question yearQuestion(int row, float& firstYear) {
  return {row, kQuestionColumn, "Enter first year of use (Ex: 1990): ", &firstYear};
}

constexpr console::MenuEntry kDepreciationMenuEntries[] = {{11, "1- Double Declining Balance"},
                                                           {13, "2- Sum of Year's Digits"},
                                                           {15, "3- Straight Line"},
                                                           {17, "4- Exit program"}};
// Drawn in the current colours on a cleared screen, again after an answer out of range.
constexpr console::Menu kDepreciationMenu{.boxTop = 9,
                                          .boxBottom = 19,
                                          .entries = kDepreciationMenuEntries,
                                          .selectionRow = 21,
                                          .boxColours = std::nullopt,
                                          .screen = console::MenuScreen::ClearedBeforeEachDrawing};

void askOutputDevice(Console& console, Channel& channel) {
  console::askOutputDevice(
      console, channel,
      {true,
       [&] { console::waitPrinterReady(console, console::PrinterReady::BoxInCurrentColours); }});
}

void runMethod(Console& console, Channel& channel, int method) {
  switch (method) {
    case 1:
      return runDecliningBalance(console, channel);
    case 2:
      return runSumOfYearsDigits(console, channel);
    default:
      return runStraightLine(console, channel);
  }
}

}  // namespace

void runOlvenna(Console& console, Channel& channel) {
  console::startProgram(console, channel, kBanner, /*withBorder=*/false);
  for (;;) {
    const int method = showDepreciationMenu(console);
    if (method < 1 || method > 3) console::exitProgram(console, kExitColours);
    try {
      runMethod(console, channel, method);
    } catch (const console::GaveUp&) {
      // The copy given up: back to the menu with nothing more of it sent.
    }
  }
}

int showDepreciationMenu(Console& console) {
  console.setColours(kScreenColours);
  return console::askMenuSelection(console, kDepreciationMenu);
}

void runDecliningBalance(Console& console, Channel& channel) {
  float assetCost = 0.0F;
  float salvageValue = 0.0F;
  float usefulLife = 0.0F;
  console.clearScreen();
  console::askQuestions(console,
                        std::array{amountQuestion(5, "Enter cost of asset: $", assetCost),
                                   amountQuestion(7, "Enter salvage value: $", salvageValue),
                                   lifeQuestion(9, "Enter life of asset in years:", usefulLife)});

  askOutputDevice(console, channel);
  ScheduleTable table(console, channel, Method::DecliningBalance);
  table.writeScheduleHeadings();
  writeDecliningBalanceTable(table, computeDecliningBalance(assetCost, salvageValue, usefulLife));
  table.finishSchedule();
}

void runSumOfYearsDigits(Console& console, Channel& channel) {
  float assetPrice = 0.0F;
  float salvageValue = 0.0F;
  float usefulLife = 0.0F;
  float firstYear = 0.0F;
  console.clearScreen();
  console::askQuestions(
      console, std::array{amountQuestion(5, "Enter price to nearest dollar: $", assetPrice),
                          amountQuestion(7, "Enter salvage value: $", salvageValue),
                          lifeQuestion(9, "Enter life of asset: ", usefulLife),
                          yearQuestion(11, firstYear)});

  askOutputDevice(console, channel);
  ScheduleTable table(console, channel, Method::SumOfDigits);
  const std::vector<CalendarRow> rows =
      computeSumOfYearsDigits(assetPrice, salvageValue, usefulLife, firstYear);
  table.writeScheduleHeadings();
  writeCalendarTable(table, rows);
  table.finishSchedule();
}

void runStraightLine(Console& console, Channel& channel) {
  float assetPrice = 0.0F;
  float usefulLife = 0.0F;
  float firstYear = 0.0F;
  console.clearScreen();
  console::askQuestions(
      console,
      std::array{amountQuestion(5, "Enter purchase price: $", assetPrice),
                 lifeQuestion(7, "Enter life of asset: ", usefulLife), yearQuestion(9, firstYear)});

  askOutputDevice(console, channel);
  ScheduleTable table(console, channel, Method::StraightLine);
  table.writeScheduleHeadings();
  writeCalendarTable(table, computeStraightLine(assetPrice, usefulLife, firstYear));
  table.finishSchedule();
}

}  // namespace olvenna
