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

#include "console/binding.h"
#include "console/command_line.h"
#include "console/folder.h"
#include "console/utf8.h"
#include "sorvane/list_arguments.h"
#include "sorvane/saved_deal.h"

namespace sorvane {

// Why a file was left out: one line for standard error, without the program's name. A file that
// is plainly not a deal (a hidden file, a spool file, a folder, a file that does not begin as a
// customer file does) is named only when the listing is asked to name every file it leaves out.
struct LeftOut {
  std::string reason;
  bool plainlyNotADeal = false;
};

// Reads the file `name` of `folder` whole: a deal, or the reason it is left
// out. A file that another desk replaces meanwhile is read as it was or as it is, never as a mix:
// a save puts its new file under the name in one step, and a file that changes in place while it
// is read is read again.
using DealFileReading = std::variant<SavedDeal, LeftOut>;
DealFileReading readDealFile(const console::Folder& folder, const std::string& name,
                             console::CharacterSet set = console::CharacterSet::Utf8);

// What reads the lines of the file open as `fd`: console::readDataFileLines, or in a test one
// that changes the file while it reads.
using DealFileReader = std::function<console::DataFileLines(int fd)>;
DealFileReading readDealFile(const console::Folder& folder, const std::string& name,
                             console::CharacterSet set, const DealFileReader& readLines);

// Whether `line` is the first line of a customer file as a save writes it: the six texts of the
// sale, each in double quotes.
bool startsCustomerFile(std::string_view line);

// Lists the deals of `folder` for `program`: the header and a line (or row) per deal, sorted by
// file name (byte order), on standard output; the files left out that may be deals named on
// standard error with their reasons (every file left out when `verbose`). Status 0, or 1 when
// the folder cannot be read. The answer is streamed: many files are read at once, and each line
// is written as soon as the lines before it are, so that memory stays flat in the number of files.
console::CommandOutput listDeals(std::string_view program, const std::string& folder,
                                 const ListChoices& choices);

}  // namespace sorvane
