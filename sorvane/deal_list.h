// The list of the deals saved in a folder: `sorvane --list [--csv] [FOLDER]`. Every regular file
// of the folder (not below it) that reads back as a whole customer file, by the reader that
// retrieval uses, gives one deal: a line of columns that fit 80 characters, or a CSV row of every
// field for a spreadsheet. Listing only reads: it never writes, locks or changes a file, and it
// needs no terminal.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/command_line.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// A deal read back from a file of the folder.
struct SavedDeal {
  std::string fileName;
  CustomerRecord customer;
  deal::DealRecord deal;
};

// Why a file was left out: one line for standard error, without the program's name.
struct LeftOut {
  std::string reason;
};

// Reads the file `name` of the folder open as `folderFd` whole: a deal, a reason it is left out,
// or nothing at all when it is not a regular file (a folder, a device, a pipe). A file that
// another desk replaces meanwhile is read as it was or as it is, never as a mix: a save puts
// its new file under the name in one step, and a file that changes in place while it is read is
// read again.
using DealFileReading = std::variant<std::monostate, SavedDeal, LeftOut>;
DealFileReading readDealFile(int folderFd, const std::string& name);

// The listing's columns: file name, today's date, purchaser, vehicle (year, make, model), balance
// due and loan amount in the money picture, interest rate, loan periods in years. Texts longer
// than their column are cut, their last character shown as "~"; a character that is not a
// printable one of one cell is shown as "?". A number is never cut: one wider than its column
// pushes the rest of its line to the right.
std::string dealListHeader();
std::string dealListLine(const SavedDeal& saved);

// RFC 4180: every text in double quotes (a double quote in it doubled), numbers in the plain
// form of the customer file, lines ended by CR LF. Every field of both records in the file's
// order, after the file name; the option and equipment slots from their end marker on are empty.
std::string dealCsvHeader();
std::string dealCsvRow(const SavedDeal& saved);

enum class ListForm { Columns, Csv };

// Lists the deals of `folder` for `program`: the header and a line (or row) per deal, sorted by
// file name (byte order), on standard output; every file left out named on standard error with
// its reason. Status 0, or 1 when the folder cannot be read.
console::CommandOutput listDeals(std::string_view program, const std::string& folder,
                                 ListForm form);

// Sorvane's "--list": the arguments after it are "--csv" and at most one folder ("--" ends the
// options, for a folder whose name begins with "-").
console::CommandOutput answerListCommand(std::span<const std::string> rest);

}  // namespace sorvane
