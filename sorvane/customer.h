// Sorvane's record of the sale and the customer: fourteen texts beside the deal, filled by the
// General Information and Customer Information screens or read from a customer data file.
#pragma once

#include <string>

#include "console/screen.h"

namespace sorvane {

// Every field holds the answer exactly as typed; none is checked, any may be empty. The order is
// the order of entry and of the customer data file.
struct CustomerRecord {
  // General Information
  std::string todaysDate;
  std::string stockNumber;
  std::string customerSource;
  std::string controlNumber;
  std::string orderDate;
  std::string deliveryDate;
  std::string salesmanName;
  // Customer Information
  std::string purchaserName;
  std::string streetAddress;
  std::string cityOrTown;
  std::string state;
  std::string zipCode;
  std::string homePhone;
  std::string businessPhone;

  bool operator==(const CustomerRecord&) const = default;
};

// Every field empty.
void clearCustomer(CustomerRecord& customer);

// The General Information screen: a cleared screen in yellow on black, the title frame, and the
// first seven fields asked on rows 5 to 17 (every other row) at column 20.
void enterGeneralInformation(console::Console& console, CustomerRecord& customer);

// The Customer Information screen, straight after: the last seven fields on rows 6 to 18 at
// column 16.
void enterCustomerInformation(console::Console& console, CustomerRecord& customer);

}  // namespace sorvane
