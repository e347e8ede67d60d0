// The customer data file as text: the lines that hold a customer and a deal, and the customer
// and deal read back from lines. Pure functions; channel 1 only moves the lines.
//
// Lines end with carriage return and line feed on the file; here they are held without. Items
// are separated by one comma; a text is written in double quotes (a double quote inside it
// doubled), a number in the plain number form without its leading blank. The option and
// equipment lists are written up to and including their end markers.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/data_file_form.h"
#include "console/errors.h"
#include "deal/deal_record.h"
#include "sorvane/customer.h"

namespace sorvane {

// The customer file as channel 1 reads and replaces it. A save writes at most ten texts of 255
// characters of up to four bytes each on one line, about 10 KiB: a line longer than 64 KiB is not
// a customer file, and reading stops there instead of holding it all in memory. A save's
// temporary file is ".<name>.<host>.<process>-<count>.tmp" beside the file it replaces (saves of
// the first days wrote ".<name>.<process>-<count>.tmp", which is one too).
inline constexpr console::DataFileForm kCustomerFileForm{
    .longestLine = 64 * 1024, .temporaryLead = ".", .temporaryEnd = ".tmp"};

// The lines of the file, in order, without their line ends.
std::vector<std::string> customerFileLines(const CustomerRecord& customer,
                                           const deal::DealRecord& deal);

// Item forms, one item each.
std::string textItem(std::string_view text);
std::string numberItem(float value);

// What reading a file gives: both records, or the error that ends the program
// (InputPastEndOfFile for a file that ends before all its items, TypeMismatch for an item that
// is not a number where one belongs, Overflow for a number beyond the single range). On an
// error the records are only what was read before it.
struct CustomerFileContent {
  CustomerRecord customer;
  deal::DealRecord deal;
  console::ErrorNumber error = console::ErrorNumber::None;
};

// The next line of the file without its line end; nothing at the end of the file.
using LineSource = std::function<std::optional<std::string>()>;

// Reads the items in the order they are written, into cleared records. Items are taken one
// after the other, ended by a comma or a line end, so lines are read only as far as items are
// needed. Blanks before an item are skipped. A text that begins with a double quote runs to the
// next lone double quote (a doubled one stands for one quote) and whatever follows it up to the
// comma or line end is passed over; any other text runs to the comma or line end, its trailing
// blanks removed. A number is converted like a typed answer; "INF", "-INF" and "NAN", which a
// save writes for a total beyond the single range, are read back as such. Slots after an end
// marker stay empty; derived amounts are taken as they stand.
CustomerFileContent readCustomerFile(const LineSource& nextLine);

// Reads the items as readCustomerFile does and hands each to `take` with its field as it is read:
// its text (which `take` may move from) for a Text field, its number for a Number field. For a
// reader that keeps only some fields. None, or the error that ended the reading.
struct CustomerField;
using ItemTaker = std::function<void(const CustomerField& field, std::string& text, float number)>;
console::ErrorNumber readCustomerItems(const LineSource& nextLine, const ItemTaker& take);
CustomerFileContent readCustomerFile(std::span<const std::string> lines);

}  // namespace sorvane
