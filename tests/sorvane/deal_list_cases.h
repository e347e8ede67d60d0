// What the listing's tests share: the command line with "--list", a deal bought by "Ann Ng",
// and the empty option slots of a CSV row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "sorvane/customer.h"
#include "sorvane/deal_list.h"

namespace sorvane::deal_list_cases {

// Sorvane's command line with "--list" and `rest` after it.
inline console::CommandOutput answerListCommand(std::vector<std::string> rest) {
  rest.insert(rest.begin(), "--list");
  return *console::answerArguments({"sorvane", "", listOptions()}, rest);
}

// The used car without a trade-in.
inline CustomerRecord ngCustomer() {
  CustomerRecord c;
  c.todaysDate = "04/02/91";
  c.purchaserName = "Ann Ng";
  return c;
}

// The option slots after the three options of the three-option deal: 97 slots of two empty
// fields each.
inline std::string emptyOptionSlots(int slots) {
  return std::string(static_cast<std::size_t>(2 * slots), ',');
}

}  // namespace sorvane::deal_list_cases
