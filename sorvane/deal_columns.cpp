/*
 * Lays a saved deal out as one line of padded cells, and the header from the same column
 * definitions, so that the two line up. A whole record is first reduced to the few values a line
 * shows; a caller that already holds those values can pass them directly. Each value becomes text,
 * is fitted to its column and is joined to the others with single blanks.
 */
#include "sorvane/deal_columns.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "console/utf8.h"
#include "sorvane/customer_file_format.h"

namespace sorvane {

namespace {

// Width is in characters, not bytes. The alignment also decides cutting: only left-aligned cells
// are shortened.
struct Column {
  std::size_t width;
  bool rightAligned;
};

// The eight widths of a line add up to 73, and the seven blanks between them make 80; widening one
// column means narrowing another.
constexpr Column kFileNameColumn{.width = 10, .rightAligned = false};
constexpr Column kDateColumn{.width = 8, .rightAligned = false};
constexpr Column kPurchaserColumn{.width = 12, .rightAligned = false};
constexpr Column kVehicleColumn{.width = 12, .rightAligned = false};
// Dollars and cents up to 9999999.99.
constexpr Column kMoneyColumn{.width = 10, .rightAligned = true};
constexpr Column kRateColumn{.width = 6, .rightAligned = true};
constexpr Column kYearsColumn{.width = 5, .rightAligned = true};

// A text cut to the column's width (its last character then "~"), a number whole; padded to the
// width on the side the column is aligned to.
std::string cell(const Column& column, std::string_view text) {
  std::vector<char32_t> characters = shownCharacters(text);
  // In a column of 12, "Christopherson" becomes "Christopher~": the mark takes the twelfth place.
  if (!column.rightAligned && characters.size() > column.width) {
    characters.resize(column.width);
    characters.back() = U'~';
  }
  const std::string shown = console::encodeUtf8(characters);
  // Without the minimum, a number wider than its column would make this unsigned subtraction wrap
  // round to a huge padding.
  const std::string padding(column.width - std::min(column.width, characters.size()), ' ');
  return column.rightAligned ? padding + shown : shown + padding;
}

// An amount as the listing shows it: dollars and cents, rounded as the money picture rounds, and
// whole, never with its overflow mark.
std::string dollars(float amount) {
  // The widest numeric field a picture has: every amount below 10^20 in cents.
  static const std::string kWidePicture = std::string(20, '#') + ".##";
  const std::string wide = console::formatPicture(kWidePicture, amount);
  // Drops the leading blanks and overflow mark. If nothing else were left, the search would give
  // npos, and the minimum turns that into an empty result instead of an exception from substr.
  return wide.substr(std::min(wide.size(), wide.find_first_not_of(" %")));
}

// A year of 0 and empty texts are skipped with their blank, so only a make of "Ford" gives "Ford".
std::string vehicleOf(const ListedDeal& deal) {
  std::string vehicle = deal.modelYear != 0.0F ? numberItem(deal.modelYear) : std::string();
  for (const std::string* part : {&deal.make, &deal.model}) {
    if (part->empty()) continue;
    if (!vehicle.empty()) vehicle += ' ';
    vehicle += *part;
  }
  return vehicle;
}

std::string joinedCells(std::initializer_list<std::string> cells) {
  std::string line;
  for (const std::string& text : cells) {
    // An empty line means the first cell; this holds because cells arrive padded and are never
    // empty.
    if (!line.empty()) line += ' ';
    line += text;
  }
  return line + "\n";
}

}  // namespace

std::vector<char32_t> shownCharacters(std::string_view text) {
  std::vector<char32_t> characters = console::decodeUtf8(text);
  // One character replaces one, so the count that cell pads by stays equal to the screen cells
  // used.
  for (char32_t& c : characters) {
    if (!console::isSingleCellPrintable(c)) c = U'?';
  }
  return characters;
}

std::string dealListHeader() {
  return joinedCells({cell(kFileNameColumn, "File name"), cell(kDateColumn, "Date"),
                      cell(kPurchaserColumn, "Purchaser"), cell(kVehicleColumn, "Vehicle"),
                      cell(kMoneyColumn, "Balance"), cell(kMoneyColumn, "Loan"),
                      cell(kRateColumn, "Rate"), cell(kYearsColumn, "Years")});
}

std::string dealListLine(const SavedDeal& saved) { return dealListLine(listedDealOf(saved)); }

std::string dealListLine(const ListedDeal& deal) {
  return joinedCells(
      {cell(kFileNameColumn, deal.fileName), cell(kDateColumn, deal.todaysDate),
       cell(kPurchaserColumn, deal.purchaserName), cell(kVehicleColumn, vehicleOf(deal)),
       cell(kMoneyColumn, dollars(deal.balanceDue)), cell(kMoneyColumn, dollars(deal.loanAmount)),
       cell(kRateColumn, numberItem(deal.interestRate) + "%"),
       cell(kYearsColumn, numberItem(deal.shortestPeriod) + "-" + numberItem(deal.longestPeriod))});
}

ListedDeal listedDealOf(const SavedDeal& saved) {
  const CustomerRecord& customer = saved.customer;
  const deal::DealRecord& deal = saved.deal;
  // Filled by position: the order must follow the fields of ListedDeal, as two swapped neighbours
  // of the same type would still compile.
  return {saved.fileName,    customer.todaysDate, customer.purchaserName, deal.modelYear,
          deal.make,         deal.model,          deal.balanceDue,        deal.loanAmount,
          deal.interestRate, deal.shortestPeriod, deal.longestPeriod};
}

}  // namespace sorvane
