#include "olvenna/olvenna.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/constant_text.h"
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

// The answers a schedule is computed from; each method asks for some of them.
struct ScheduleAnswers {
  float price = 0.0F;  // the asset's cost or price
  float salvageValue = 0.0F;
  float usefulLife = 0.0F;
  float firstYear = 0.0F;
};

// What a question asks for, and so the rule its answer keeps to: an amount or a life is asked
// again in its place, with a hint on the row below, until a schedule can use it; a year is
// taken as typed.
enum class Asked { Amount, Life, Year };

struct ScheduleQuestion {
  Asked asked;
  float ScheduleAnswers::*answer;
  std::string_view prompt;
};

// A depreciation method: its menu entry, the headings of its table, its questions in the order
// asked, and the function that computes its rows from the answers and writes them.
struct ScheduleMethod {
  std::string_view menuText;
  Method method;
  std::span<const ScheduleQuestion> questions;
  void (*writeRows)(ScheduleTable& table, const ScheduleAnswers& answers);
};

constexpr ScheduleQuestion kDecliningBalanceQuestions[] = {
    {Asked::Amount, &ScheduleAnswers::price, "Enter cost of asset: $"},
    {Asked::Amount, &ScheduleAnswers::salvageValue, "Enter salvage value: $"},
    {Asked::Life, &ScheduleAnswers::usefulLife, "Enter life of asset in years:"},
};
constexpr ScheduleQuestion kSumOfYearsDigitsQuestions[] = {
    {Asked::Amount, &ScheduleAnswers::price, "Enter price to nearest dollar: $"},
    {Asked::Amount, &ScheduleAnswers::salvageValue, "Enter salvage value: $"},
    {Asked::Life, &ScheduleAnswers::usefulLife, "Enter life of asset: "},
    {Asked::Year, &ScheduleAnswers::firstYear, "Enter first year of use (Ex: 1990): "},
};
constexpr ScheduleQuestion kStraightLineQuestions[] = {
    {Asked::Amount, &ScheduleAnswers::price, "Enter purchase price: $"},
    {Asked::Life, &ScheduleAnswers::usefulLife, "Enter life of asset: "},
    {Asked::Year, &ScheduleAnswers::firstYear, "Enter first year of use (Ex: 1990): "},
};

// In the order of the menu: entry 1 is the first.
constexpr ScheduleMethod kMethods[] = {
    {"1- Double Declining Balance", Method::DecliningBalance, kDecliningBalanceQuestions,
     [](ScheduleTable& table, const ScheduleAnswers& answers) {
       writeDecliningBalanceTable(
           table, computeDecliningBalance(answers.price, answers.salvageValue, answers.usefulLife));
     }},
    {"2- Sum of Year's Digits", Method::SumOfDigits, kSumOfYearsDigitsQuestions,
     [](ScheduleTable& table, const ScheduleAnswers& answers) {
       writeCalendarTable(table, computeSumOfYearsDigits(answers.price, answers.salvageValue,
                                                         answers.usefulLife, answers.firstYear));
     }},
    {"3- Straight Line", Method::StraightLine, kStraightLineQuestions,
     [](ScheduleTable& table, const ScheduleAnswers& answers) {
       writeCalendarTable(
           table, computeStraightLine(answers.price, answers.usefulLife, answers.firstYear));
     }},
};
constexpr int kMethodCount = static_cast<int>(std::size(kMethods));

// The questions stand on every other row from row 5, at column 16.
constexpr int kFirstQuestionRow = 5;

console::Question questionOf(const ScheduleQuestion& question, int row, ScheduleAnswers& answers) {
  float* field = &(answers.*question.answer);
  switch (question.asked) {
    case Asked::Amount:
      return {row, kQuestionColumn, question.prompt, field, {.bound = amountRefusal}};
    case Asked::Life:
      return {row, kQuestionColumn, question.prompt, field, {.bound = lifeRefusal}};
    case Asked::Year:
      break;
  }
  return {row, kQuestionColumn, question.prompt, field};
}

// The menu: one entry per method on every other row from row 11, then the exit entry, numbered
// after the methods, under them; the box from two rows above the first entry to two rows under
// the exit entry, and "Enter selection:" two rows under the box.
constexpr int kFirstMenuRow = 11;
constexpr int kExitEntry = kMethodCount + 1;
constexpr auto kExitEntryText = console::numberedText<kExitEntry>("", "- Exit program");
constexpr std::array<console::MenuEntry, kMethodCount + 1> kDepreciationMenuEntries = [] {
  std::array<console::MenuEntry, kMethodCount + 1> entries{};
  for (int i = 0; i < kMethodCount; ++i) {
    entries[static_cast<std::size_t>(i)] = {kFirstMenuRow + 2 * i, kMethods[i].menuText};
  }
  entries.back() = {kFirstMenuRow + 2 * kMethodCount, console::viewOf(kExitEntryText)};
  return entries;
}();
// Drawn in the current colours on a cleared screen, again after an answer out of range.
constexpr console::Menu kDepreciationMenu{.boxTop = kFirstMenuRow - 2,
                                          .boxBottom = kDepreciationMenuEntries.back().row + 2,
                                          .entries = kDepreciationMenuEntries,
                                          .selectionRow = kDepreciationMenuEntries.back().row + 4,
                                          .boxColours = std::nullopt,
                                          .screen = console::MenuScreen::ClearedBeforeEachDrawing};
static_assert(console::menuFits(kDepreciationMenu) &&
                  kDepreciationMenu.selectionRow > kDepreciationMenu.boxBottom,
              "the depreciation menu and its selection question under it fit on the screen");

void askOutputDevice(Console& console, Channel& channel) {
  console::askOutputDevice(
      console, channel,
      {true,
       [&] { console::waitPrinterReady(console, console::PrinterReady::BoxInCurrentColours); }});
}

}  // namespace

void runOlvenna(Console& console, Channel& channel) {
  console::startProgram(console, channel, kBanner, /*withBorder=*/false);
  for (;;) {
    const int method = showDepreciationMenu(console);
    if (method < 1 || method > kMethodCount) console::exitProgram(console, kExitColours);
    try {
      runSchedule(console, channel, method);
    } catch (const console::GaveUp&) {
      // The copy given up: back to the menu with nothing more of it sent.
    }
  }
}

int exitEntry() { return kExitEntry; }

int showDepreciationMenu(Console& console) {
  // Set on each return to the menu, because the menu names no box colours of its own and a
  // schedule may have left others current.
  console.setColours(kScreenColours);
  return console::askMenuSelection(console, kDepreciationMenu);
}

void runSchedule(Console& console, Channel& channel, int entry) {
  const ScheduleMethod& method = kMethods[std::clamp(entry, 1, kMethodCount) - 1];
  ScheduleAnswers answers;
  std::vector<console::Question> questions;
  int row = kFirstQuestionRow;
  for (const ScheduleQuestion& question : method.questions) {
    questions.push_back(questionOf(question, row, answers));
    row += 2;
  }
  console.clearScreen();
  console::askQuestions(console, questions);

  askOutputDevice(console, channel);
  ScheduleTable table(console, channel, method.method);
  table.writeScheduleHeadings();
  method.writeRows(table, answers);
  table.finishSchedule();
}

}  // namespace olvenna
