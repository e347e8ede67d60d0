// The list of the deals saved in a folder: `sorvane --list [--csv] [--verbose] [FOLDER]`. Every
// regular file of the folder (not below it) that reads back as a whole customer file, by the
// reader that retrieval uses, gives one deal: a line of columns that fit 80 characters, or a CSV
// row of every field for a spreadsheet. Listing only reads: it never writes, locks or changes a
// file, and it needs no terminal.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/binding.h"
#include "console/command_line.h"
#include "console/utf8.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// A deal read back from a file of the folder.
struct SavedDeal {
  std::string fileName;
  CustomerRecord customer;
  deal::DealRecord deal;
};

// Why a file was left out: one line for standard error, without the program's name. A file that
// is plainly not a deal (a hidden file, a spool file, a folder, a file that does not begin as a
// customer file does) is named only when the listing is asked to name every file it leaves out.
struct LeftOut {
  std::string reason;
  bool plainlyNotADeal = false;
};

// Reads the file `name` of the folder open as `folderFd` whole: a deal, or the reason it is left
// out. A file that another desk replaces meanwhile is read as it was or as it is, never as a mix:
// a save puts its new file under the name in one step, and a file that changes in place while it
// is read is read again.
using DealFileReading = std::variant<SavedDeal, LeftOut>;
DealFileReading readDealFile(int folderFd, const std::string& name,
                             console::CharacterSet set = console::CharacterSet::Utf8);

// What reads the lines of the file open as `fd`: console::readDataFileLines, or in a test one
// that changes the file while it reads.
using DealFileReader = std::function<console::DataFileLines(int fd)>;
DealFileReading readDealFile(int folderFd, const std::string& name, console::CharacterSet set,
                             const DealFileReader& readLines);

// Whether `line` is the first line of a customer file as a save writes it: the six texts of the
// sale, each in double quotes.
bool startsCustomerFile(std::string_view line);

// The listing's columns: file name, today's date, purchaser, vehicle (year, make, model), balance
// due and loan amount in dollars and cents, interest rate, loan periods in years. Texts longer
// than their column are cut, their last character shown as "~"; a character that is not a
// printable one of one cell is shown as "?". The columns hold every amount up to 9999999.99 in
// 80 characters; a number is never cut: one wider than its column pushes the rest of its line to
// the right.
std::string dealListHeader();
std::string dealListLine(const SavedDeal& saved);

// How the CSV holds a text that a spreadsheet would take for a formula (one that begins with
// "=", "+", "-", "@", a tab or a carriage return): with a "'" before it, which a spreadsheet
// shows as text, or as the file holds it, for programs that read the CSV themselves.
enum class CsvTexts { SpreadsheetSafe, AsSaved };

// RFC 4180: every text in double quotes (a double quote in it doubled), numbers in the plain
// form of the customer file, lines ended by CR LF. Every field of both records in the file's
// order, after the file name; the option and equipment slots from their end marker on are empty.
// The header names the unit of each rate and period: the sales tax rate is the fraction the file
// holds (.0625), the interest rate the percentage (7.9).
std::string dealCsvHeader();
std::string dealCsvRow(const SavedDeal& saved, CsvTexts texts = CsvTexts::SpreadsheetSafe);

enum class ListForm { Columns, Csv };

struct ListChoices {
  ListForm form = ListForm::Columns;
  CsvTexts texts = CsvTexts::SpreadsheetSafe;
  // Name every file left out, those plainly not a deal too.
  bool verbose = false;
};

// Lists the deals of `folder` for `program`: the header and a line (or row) per deal, sorted by
// file name (byte order), on standard output; the files left out that may be deals named on
// standard error with their reasons (every file left out when `verbose`). Status 0, or 1 when
// the folder cannot be read.
console::CommandOutput listDeals(std::string_view program, const std::string& folder,
                                 const ListChoices& choices);

// Sorvane's listing options: "--list[=FOLDER]" (or the folder as the one operand), and
// "--csv[=raw]" and "--verbose" with it.
std::vector<console::ProgramOption> listOptions();

}  // namespace sorvane
