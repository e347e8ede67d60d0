#include "olvenna/olvenna.h"

#include <string>

#include "console/entry.h"
#include "olvenna/schedule.h"
#include "olvenna/tables.h"

namespace olvenna {

using console::Channel;
using console::Console;

namespace {

constexpr std::string_view kTitle = "  DEPRECIATION  ";
constexpr std::string_view kVersion = "   Version 1.0  ";
constexpr std::string_view kNotice1 = "  Asset Depreciation Schedules  ";
constexpr std::string_view kNotice2 = "  Written for the sales desk  ";
static_assert(kNotice1.size() % 2 == 0 && kNotice2.size() % 2 == 0, "banner lines unfold in pairs");

// Where the schedules ask their questions.
constexpr int kQuestionColumn = 16;

void writeAt(Console& console, int row, int column, std::string_view text) {
  console.placeCursor(row, column);
  console.writeText(text);
}

// Writes `text` from the question column and blanks the rest of the row.
void writeRowFromQuestionColumn(Console& console, int row, std::string_view text) {
  std::string line(text);
  line.resize(static_cast<std::size_t>(console::kColumns - kQuestionColumn + 1), ' ');
  writeAt(console, row, kQuestionColumn, line);
}

// A number question at (row, question column), asked again in its place, with `hint` on the row
// below, until `usable` accepts the answer.
float askUsableNumber(Console& console, int row, std::string_view question, bool (*usable)(float),
                      std::string_view hint) {
  bool hinted = false;
  for (;;) {
    console.placeCursor(row, kQuestionColumn);
    const float value = console::askNumber(console, question);
    if (usable(value)) {
      if (hinted) writeRowFromQuestionColumn(console, row + 1, {});
      return value;
    }
    writeRowFromQuestionColumn(console, row, {});
    writeRowFromQuestionColumn(console, row + 1, hint);
    hinted = true;
  }
}

float askAmount(Console& console, int row, std::string_view question) {
  return askUsableNumber(console, row, question, isUsableAmount, kAmountHint);
}

float askLife(Console& console, int row, std::string_view question) {
  return askUsableNumber(console, row, question, isUsableLife, kLifeHint);
}

float askYear(Console& console, int row) {
  console.placeCursor(row, kQuestionColumn);
  return console::askNumber(console, "Enter first year of use (Ex: 1990): ");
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
  console::showTitleBanner(console, {std::string(kTitle), std::string(kVersion), std::string(kNotice1),
                                     std::string(kNotice2)});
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
  console.setColours(14, 0);
  for (;;) {
    console.clearScreen();
    console::drawBox(console, 9, 26, 28, 19);
    writeAt(console, 11, 28, "1- Double Declining Balance");
    writeAt(console, 13, 28, "2- Sum of Year's Digits");
    writeAt(console, 15, 28, "3- Straight Line");
    writeAt(console, 17, 28, "4- Exit program");
    console.placeCursor(21, 32);
    const float menuChoice = console::askNumber(console, "Enter selection:");
    if (const std::optional<int> selection = menuSelection(menuChoice)) return *selection;
  }
}

void runDecliningBalance(Console& console, Channel& channel) {
  console.clearScreen();
  const float assetCost = askAmount(console, 5, "Enter cost of asset: $");
  const float salvageValue = askAmount(console, 7, "Enter salvage value: $");
  const float usefulLife = askLife(console, 9, "Enter life of asset in years:");

  ScheduleTable table(console, channel, Method::DecliningBalance, askOutputDevice(console, channel));
  table.writeScheduleHeadings();
  writeDecliningBalanceTable(table, computeDecliningBalance(assetCost, salvageValue, usefulLife));
  table.finishSchedule();
}

void runSumOfYearsDigits(Console& console, Channel& channel) {
  console.clearScreen();
  const float assetPrice = askAmount(console, 5, "Enter price to nearest dollar: $");
  const float salvageValue = askAmount(console, 7, "Enter salvage value: $");
  const float usefulLife = askLife(console, 9, "Enter life of asset: ");
  const float firstYear = askYear(console, 11);

  ScheduleTable table(console, channel, Method::SumOfDigits, askOutputDevice(console, channel));
  const std::vector<CalendarRow> rows = computeSumOfYearsDigits(assetPrice, salvageValue, usefulLife, firstYear);
  table.writeScheduleHeadings();
  writeCalendarTable(table, rows);
  table.finishSchedule();
}

void runStraightLine(Console& console, Channel& channel) {
  console.clearScreen();
  const float assetPrice = askAmount(console, 5, "Enter purchase price: $");
  const float usefulLife = askLife(console, 7, "Enter life of asset: ");
  const float firstYear = askYear(console, 9);

  ScheduleTable table(console, channel, Method::StraightLine, askOutputDevice(console, channel));
  table.writeScheduleHeadings();
  writeCalendarTable(table, computeStraightLine(assetPrice, usefulLife, firstYear));
  table.finishSchedule();
}

}  // namespace olvenna
