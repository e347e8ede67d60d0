// Sorvane's head of the printed analysis, on the report-row seam.
#include "sorvane/customer_head.h"

#include <cmath>
#include <string>

#include "console/columns.h"
#include "console/utf8.h"

namespace sorvane {

using console::at;
using console::Channel;
using console::then;
using console::writeRow;

namespace {

// Runs only when the printout calls the head, and writes the rows straight to the channel, so
// their order here is their order on paper.
void writeCustomerHead(Channel& channel, const CustomerRecord& customer) {
  for (int line = 1; line <= 3; ++line) writeRow(channel, {});
  writeRow(channel, {at(dateColumn(customer.todaysDate), customer.todaysDate)});
  writeRow(channel, {});
  writeRow(channel, {then("Stock Number: "), then(customer.stockNumber)});
  writeRow(channel, {then("Control Number: "), then(customer.controlNumber)});
  writeRow(channel, {then("Customer Source: "), then(customer.customerSource)});
  writeRow(channel, {then("Order Date: "), then(customer.orderDate)});
  writeRow(channel, {then("Delivery Date: "), then(customer.deliveryDate)});
  writeRow(channel, {then("Salesman's Name: "), then(customer.salesmanName)});
  deal::writeRule(channel);
  // Column 30 centres this 20-character title by the same sum as dateColumn, (80 - 20) / 2; a
  // longer or shorter title needs another column and its own row of dashes.
  writeRow(channel, {at(30, "CUSTOMER INFORMATION")});
  writeRow(channel, {at(30, "--------------------")});
  writeRow(channel, {});
  writeRow(channel, {then("Name: "), then(customer.purchaserName)});
  writeRow(channel, {then("Address: "), then(customer.streetAddress)});
  writeRow(channel, {then("City: "), then(customer.cityOrTown), at(40, "State: "),
                     then(customer.state), at(56, "Zip: "), then(customer.zipCode)});
  writeRow(channel, {then("Home Telephone: "), then(customer.homePhone),
                     at(34, "Business Telephone: "), then(customer.businessPhone)});
  deal::writeRule(channel);
}

}  // namespace

// Characters are counted, not bytes. Eight give 36; nine give 35.5, which becomes 36; eleven give
// 34.5, which becomes 34. From 79 characters on the result is 0 or less.
int dateColumn(std::string_view todaysDate) {
  const auto length = static_cast<double>(console::characterCount(todaysDate));
  return static_cast<int>(std::nearbyint((80.0 - length) / 2.0));  // halves to even
}

// Writes nothing itself. The capture is by value because the callable may run after the caller's
// record has changed or gone.
deal::PrintoutHead customerHead(const CustomerRecord& customer) {
  return {[customer](Channel& channel) { writeCustomerHead(channel, customer); }, {}};
}

}  // namespace sorvane
