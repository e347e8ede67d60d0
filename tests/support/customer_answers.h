// The answers Sorvane's dealer types on the General Information and Customer Information
// screens, built from a customer record in the order the screens ask them (see
// tests/support/deal_answers.h for the worksheet's screens).
#pragma once

#include <string>

#include "sorvane/customer.h"
#include "tests/support/deal_answers.h"

namespace test_support {

// Today's date to the salesman's name.
inline TypedAnswers generalInformationTyped(const sorvane::CustomerRecord& customer) {
  return {customer.todaysDate,    customer.stockNumber, customer.customerSource,
          customer.controlNumber, customer.orderDate,   customer.deliveryDate,
          customer.salesmanName};
}

// The purchaser's name to the business phone number.
inline TypedAnswers customerInformationTyped(const sorvane::CustomerRecord& customer) {
  return {customer.purchaserName, customer.streetAddress, customer.cityOrTown,   customer.state,
          customer.zipCode,       customer.homePhone,     customer.businessPhone};
}

inline std::string generalInformationAnswers(const sorvane::CustomerRecord& customer) {
  return answers(generalInformationTyped(customer));
}
inline std::string customerInformationAnswers(const sorvane::CustomerRecord& customer) {
  return answers(customerInformationTyped(customer));
}

// Both screens, one after the other, as a new customer's analysis asks them.
inline std::string customerAnswers(const sorvane::CustomerRecord& customer) {
  return generalInformationAnswers(customer) + customerInformationAnswers(customer);
}

}  // namespace test_support
