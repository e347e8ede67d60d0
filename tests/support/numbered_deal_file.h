// The deal files of many desks' saves, each a little different, in the customer file's own
// format: what the listing benchmark and the checks on shared folders fill folders with.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "deal/deal_record.h"
#include "sorvane/customer.h"
#include "sorvane/customer_file_format.h"

namespace test_support {

// The deal of file `index`: a purchaser, a vehicle with three options and a trade-in, terms.
inline std::string numberedDealFile(int index) {
  sorvane::CustomerRecord c;
  c.todaysDate = "03/" + std::to_string(1 + index % 28) + "/91";
  c.stockNumber = "S" + std::to_string(10000 + index);
  c.salesmanName = "Ted Brill";
  c.purchaserName = "Customer " + std::to_string(index) + ", Jo";
  c.streetAddress = std::to_string(index % 900) + " Elm St";
  c.cityOrTown = "Harwick";
  c.state = "OH";
  deal::DealRecord d;
  d.modelYear = 1991.0F;
  d.make = "Falcon";
  d.model = "Ranger XL";
  d.newOrUsed = "New";
  d.basePrice = 15000.0F + static_cast<float>(index % 1000);
  d.options[0] = {"Air conditioning", 850.0F};
  d.options[1] = {"AM/FM stereo", 249.95F};
  d.options[2] = {"Tow package", 375.0F};
  d.options[3] = {"EXIT", 0.0F};
  d.tradeInAnswer = "y";
  d.tradeModelYear = 1985.0F;
  d.tradeMake = "Kestrel";
  d.tradeMileage = "78,500";
  d.miscEquipment = {"Roof rack", "EXIT", "", "", ""};
  d.salesTaxRate = 0.06F;
  d.interestRate = 9.0F;
  d.shortestPeriod = 2.0F;
  d.longestPeriod = 5.0F;
  d.balanceDue = d.basePrice * 1.06F;
  d.loanAmount = d.balanceDue - 1500.0F;
  std::string text;
  for (const std::string& line : sorvane::customerFileLines(c, d)) text += line + "\r\n";
  return text;
}

// A deal file that another desk or user wrote with escape sequences in its texts: the salesman
// sets a terminal's clipboard (OSC 52) and the make clears the screen.
inline constexpr std::string_view kHostileSalesman = "\x1b]52;c;cHduZWQ=\x07Ted Brill";
inline constexpr std::string_view kHostileMake = "\x1b[2JFalcon";
inline std::string hostileDealFile(int index) {
  std::string text = numberedDealFile(index);
  for (const auto& [plain, hostile] :
       {std::pair<std::string_view, std::string_view>{"\"Ted Brill\"", kHostileSalesman},
        {"\"Falcon\"", kHostileMake}}) {
    const std::size_t at = text.find(plain);
    text.replace(at + 1, plain.size() - 2, hostile);
  }
  return text;
}

}  // namespace test_support
