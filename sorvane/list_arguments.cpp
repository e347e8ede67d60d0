/*
 * Declares the listing's options and turns a parsed command line into a call of listDeals.
 * listOptions ties answerList to --list; answerList settles the folder first, refuses surplus
 * operands, then fills ListChoices from --csv and --verbose, keeping the defaults for options not
 * given.
 */
#include "sorvane/list_arguments.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sorvane/deal_list.h"

namespace sorvane {

namespace {

constexpr std::string_view kProgram = "sorvane";
constexpr std::string_view kListOption = "--list";
constexpr std::string_view kCsvOption = "--csv";
constexpr std::string_view kVerboseOption = "--verbose";
constexpr std::string_view kRawCsv = "raw";

// "--list": the folder is the option's value or the one operand, the current folder without.
console::CommandOutput answerList(const console::GivenArguments& given) {
  std::optional<std::string> folder = given.valueOf(kListOption);
  std::span<const std::string> operands = given.operands;
  // The first operand is the folder only when --list has no value: "--list a b" takes a and
  // refuses b, and "--list=a b" refuses b too.
  if (!folder && !operands.empty()) {
    folder = operands.front();
    operands = operands.subspan(1);
  }
  if (!operands.empty()) return console::usageError(kProgram, console::notTaken(operands.front()));
  ListChoices choices;
  if (given.has(kCsvOption)) {
    choices.form = ListForm::Csv;
    // A bare --csv has no value to match, so the spreadsheet-safe texts stay.
    if (given.valueOf(kCsvOption) == kRawCsv) choices.texts = CsvTexts::AsSaved;
  }
  choices.verbose = given.has(kVerboseOption);
  return listDeals(kProgram, folder.value_or("."), choices);
}

}  // namespace

std::vector<console::ProgramOption> listOptions() {
  return {
      {.name = kListOption,
       .role = console::OptionRole::Command,
       .takesValue = true,
       .run = answerList},
      {.name = kCsvOption, .takesValue = true, .values = {kRawCsv}, .needs = kListOption},
      {.name = kVerboseOption, .needs = kListOption},
  };
}

}  // namespace sorvane
