#include "olvenna/olvenna.h"

#include <array>
#include <string>

#include "console/entry.h"
#include "console/form.h"
#include "olvenna/schedule.h"
#include "olvenna/tables.h"

namespace olvenna {

using console::Channel;
using console::Console;

namespace {

constexpr console::Banner kBanner{"  DEPRECIATION  ", "   Version 1.0  ", "  Asset Depreciation Schedules  ",
                                  "  Written for the sales desk  "};
static_assert(console::unfoldsInPairs(kBanner));

// Where the schedules ask their questions.
constexpr int kQuestionColumn = 16;

void writeAt(Console& console, int row, int column, std::string_view text) {
  console.placeCursor(row, column);
  console.writeText(text);
}

std::string_view amountRefusal(float amount) { return isUsableAmount(amount) ? std::string_view{} : kAmountHint; }
std::string_view lifeRefusal(float usefulLife) { return isUsableLife(usefulLife) ? std::string_view{} : kLifeHint; }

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

bool isMenuEntry(float menuChoice) { return menuSelection(menuChoice).has_value(); }

void drawDepreciationMenu(Console& console) {
  console::drawBox(console, 9, 26, 28, 19);
  writeAt(console, 11, 28, "1- Double Declining Balance");
  writeAt(console, 13, 28, "2- Sum of Year's Digits");
  writeAt(console, 15, 28, "3- Straight Line");
  writeAt(console, 17, 28, "4- Exit program");
}

console::Key askOutputDevice(Console& console, Channel& channel) {
  return console::askOutputDevice(console, channel, {true, [&] {
                                    console::waitPrinterReady(console, console::PrinterReady::BoxInCurrentColours);
                                  }});
}

}  // namespace

void runOlvenna(Console& console, Channel& channel) {
  console::installRecovery(channel.recovery());
  console::startConsole(console, /*withBorder=*/false);
  console::showTitleBanner(console, kBanner);
  for (;;) {
    switch (showDepreciationMenu(console)) {
      case 1: runDecliningBalance(console, channel); break;
      case 2: runSumOfYearsDigits(console, channel); break;
      case 3: runStraightLine(console, channel); break;
      default: console::exitProgram(console, console::kLightGreyOnBlack);
    }
  }
}

int showDepreciationMenu(Console& console) {
  console.setColours(console::kYellowOnBlack);
  float menuChoice = 0.0F;
  const console::Question selection{
      21, 32, "Enter selection:", &menuChoice, {.inRange = isMenuEntry, .clearsScreen = true}};
  console::askOnScreen(console, selection, [&] { drawDepreciationMenu(console); });
  return *menuSelection(menuChoice);
}

void runDecliningBalance(Console& console, Channel& channel) {
  float assetCost = 0.0F;
  float salvageValue = 0.0F;
  float usefulLife = 0.0F;
  console.clearScreen();
  console::askQuestions(console, std::array{amountQuestion(5, "Enter cost of asset: $", assetCost),
                                            amountQuestion(7, "Enter salvage value: $", salvageValue),
                                            lifeQuestion(9, "Enter life of asset in years:", usefulLife)});

  ScheduleTable table(console, channel, Method::DecliningBalance, askOutputDevice(console, channel));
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
  console::askQuestions(console, std::array{amountQuestion(5, "Enter price to nearest dollar: $", assetPrice),
                                            amountQuestion(7, "Enter salvage value: $", salvageValue),
                                            lifeQuestion(9, "Enter life of asset: ", usefulLife),
                                            yearQuestion(11, firstYear)});

  ScheduleTable table(console, channel, Method::SumOfDigits, askOutputDevice(console, channel));
  const std::vector<CalendarRow> rows = computeSumOfYearsDigits(assetPrice, salvageValue, usefulLife, firstYear);
  table.writeScheduleHeadings();
  writeCalendarTable(table, rows);
  table.finishSchedule();
}

void runStraightLine(Console& console, Channel& channel) {
  float assetPrice = 0.0F;
  float usefulLife = 0.0F;
  float firstYear = 0.0F;
  console.clearScreen();
  console::askQuestions(console, std::array{amountQuestion(5, "Enter purchase price: $", assetPrice),
                                            lifeQuestion(7, "Enter life of asset: ", usefulLife),
                                            yearQuestion(9, firstYear)});

  ScheduleTable table(console, channel, Method::StraightLine, askOutputDevice(console, channel));
  table.writeScheduleHeadings();
  writeCalendarTable(table, computeStraightLine(assetPrice, usefulLife, firstYear));
  table.finishSchedule();
}

}  // namespace olvenna
