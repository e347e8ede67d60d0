// The listing's command line: `sorvane --list [--csv[=raw]] [--verbose] [FOLDER]`, and what it
// asks the listing for.
#pragma once

#include <cstddef>
#include <vector>

#include "console/command_line.h"
#include "sorvane/deal_csv.h"

namespace sorvane {

enum class ListForm { Columns, Csv };

struct ListChoices {
  ListForm form = ListForm::Columns;
  CsvTexts texts = CsvTexts::SpreadsheetSafe;
  // Name every file left out, those plainly not a deal too.
  bool verbose = false;
  // How many files are read at once; 0 for the default.
  std::size_t readsInFlight = 0;
};

// Sorvane's listing options: "--list[=FOLDER]" (or the folder as the one operand), and
// "--csv[=raw]" and "--verbose" with it.
std::vector<console::ProgramOption> listOptions();

}  // namespace sorvane
