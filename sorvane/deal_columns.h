// The listing's columns: a line of a saved deal that fits 80 characters, under a header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sorvane/saved_deal.h"

namespace sorvane {

// The columns: file name, today's date, purchaser, vehicle (year, make, model), balance due and
// loan amount in dollars and cents, interest rate, loan periods in years. Texts longer than
// their column are cut, their last character shown as "~"; a character that is not a printable
// one of one cell is shown as "?". The columns hold every amount up to 9999999.99 in 80
// characters; a number is never cut: one wider than its column pushes the rest of its line to
// the right.
std::string dealListHeader();
std::string dealListLine(const SavedDeal& saved);

// What a line shows of a saved deal: all the listing reads of a file for its columns.
struct ListedDeal {
  std::string fileName;
  std::string todaysDate;
  std::string purchaserName;
  float modelYear = 0.0F;
  std::string make;
  std::string model;
  float balanceDue = 0.0F;
  float loanAmount = 0.0F;
  float interestRate = 0.0F;
  float shortestPeriod = 0.0F;
  float longestPeriod = 0.0F;
};
std::string dealListLine(const ListedDeal& listed);
ListedDeal listedDealOf(const SavedDeal& saved);

// `text` as the listing shows it: characters that are not printable in one cell as "?".
std::vector<char32_t> shownCharacters(std::string_view text);

}  // namespace sorvane
