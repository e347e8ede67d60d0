// The listing as CSV, for a spreadsheet: a header and a row of every field of a saved deal.
#pragma once

#include <string>

#include "sorvane/saved_deal.h"

namespace sorvane {

// How the CSV holds its texts: for a spreadsheet, every control character shown as "?" and a
// text that a spreadsheet would take for a formula (one that begins with "=", "+", "-" or "@")
// with a "'" before it, which a spreadsheet shows as text; or every byte as the file holds it,
// for programs that read the CSV themselves.
enum class CsvTexts { SpreadsheetSafe, AsSaved };

// RFC 4180: every text in double quotes (a double quote in it doubled), numbers in the plain
// form of the customer file, lines ended by CR LF. Every field of both records in the file's
// order, after the file name; the option and equipment slots from their end marker on are empty.
// The header names the unit of each rate and period: the sales tax rate is the fraction the file
// holds (.0625), the interest rate the percentage (7.9).
std::string dealCsvHeader();
std::string dealCsvRow(const SavedDeal& saved, CsvTexts texts = CsvTexts::SpreadsheetSafe);

}  // namespace sorvane
