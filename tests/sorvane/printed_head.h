// The pieces of the head of Sorvane's printed analysis, as the printer receives them, that the
// tests build their expected copies from: the blanks, the rule, the date's lines, the customer
// title; and the head of a customer with every field empty.
#pragma once

#include <cstddef>
#include <string>

namespace sorvane::testing {

inline std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

inline const std::string kRule = std::string(79, '_') + "\r\n";

// The head's lines 1 to 5: three empty lines, the date's line, an empty line.
inline std::string dateLines(const std::string& dateLine) {
  return "\r\n\r\n\r\n" + dateLine + "\r\n\r\n";
}

// The title over the customer's lines, and the empty line under it.
inline const std::string kCustomerTitle =
    blanks(29) + "CUSTOMER INFORMATION\r\n" + blanks(29) + "--------------------\r\n" + "\r\n";

// One line of source for each printed line.
// clang-format off

// Every field empty: the labels alone (the date's line keeps the blanks up to column 40, where an
// empty date starts).
inline const std::string kEmptyHead = dateLines(blanks(39)) +
                                      "Stock Number: \r\n"
                                      "Control Number: \r\n"
                                      "Customer Source: \r\n"
                                      "Order Date: \r\n"
                                      "Delivery Date: \r\n"
                                      "Salesman's Name: \r\n" +
                                      kRule + kCustomerTitle +
                                      "Name: \r\n"
                                      "Address: \r\n"
                                      "City: " + blanks(33) + "State: " + blanks(9) + "Zip: \r\n" +
                                      "Home Telephone: " + blanks(17) + "Business Telephone: \r\n" +
                                      kRule;

// clang-format on

}  // namespace sorvane::testing
