// Sorvane's head of the printed analysis: the date of the sale, the general information and the
// customer, between rules.
#pragma once

#include <string_view>

#include "deal/printout.h"
#include "sorvane/customer.h"

namespace sorvane {

// Sorvane's head of the printed analysis. The head keeps its own copy of the customer.
deal::PrintoutHead customerHead(const CustomerRecord& customer);

// Where the date starts on the head's fourth line: (80 - its length) / 2, halves to even.
int dateColumn(std::string_view todaysDate);

}  // namespace sorvane
