// The answers a dealer types on each entry screen of the deal worksheet, built from a deal record
// in the order the screen asks them: one builder per screen, so that a question added to a screen
// is added here once and every flow test that types the screen types it too.
//
// A builder gives the answers as typed (`vehicleTyped`, ...) or as keys, each answer ended with
// ENTER (`vehicleAnswers`, ...). A test that wants a refused answer first at one question types
// `withRefused(costTyped(deal), 1, "3.3E+38")`.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "deal/deal_record.h"
#include "tests/support/deal_entry_keys.h"

namespace test_support {

using TypedAnswers = std::vector<std::string>;

// Each answer typed, then ENTER.
inline std::string answers(const TypedAnswers& typed) {
  std::string keys;
  for (const std::string& answer : typed) keys += answer + '\r';
  return keys;
}

// `value` as a dealer types it: the shortest digits that read back as the same single, without an
// exponent unless the number is too large to write out ("10000", "65.25", "3E+38").
inline std::string typedNumber(float value) {
  char digits[64];
  const auto format =
      std::fabs(value) < 1.0e15F ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, format);
  if (error != std::errc{}) return {};
  std::string typed(digits, end);
  for (char& c : typed)
    if (c == 'e') c = 'E';
  return typed;
}

// The answers with `refused` typed first at the question `index` (counted from 0), where the
// screen refuses it and asks again for the answer that follows.
inline TypedAnswers withRefused(TypedAnswers typed, std::size_t index, const std::string& refused) {
  typed.insert(typed.begin() + static_cast<std::ptrdiff_t>(index), refused);
  return typed;
}

// The Vehicle Description screen: model year to top, the new-or-used answer, the base price.
inline TypedAnswers vehicleTyped(const deal::DealRecord& deal) {
  return {typedNumber(deal.modelYear),
          deal.make,
          deal.model,
          deal.bodyStyle,
          deal.exteriorColor,
          deal.interiorColorTrim,
          deal.top,
          deal.newUsedAnswer,
          typedNumber(deal.basePrice)};
}

// The Option List: ENTER past its explanation, then each option's description and cost up to the
// end marker, which is typed alone.
inline TypedAnswers optionTyped(const deal::DealRecord& deal) {
  TypedAnswers typed = {""};
  for (const deal::OptionEntry& option : deal.options) {
    typed.push_back(option.description);
    if (deal::isEndWord(option.description)) break;
    typed.push_back(typedNumber(option.cost));
  }
  return typed;
}

// The Miscellaneous Costs screen: the charges and fees, and whether the fees go in the loan.
inline TypedAnswers costTyped(const deal::DealRecord& deal) {
  return {typedNumber(deal.prepAndDestination), typedNumber(deal.registrationFees),
          typedNumber(deal.documentsFees), deal.includeFeesAnswer};
}

// The trade-in question, and when a trade-in is used: the Trade Information screen, the power
// equipment, ENTER past the explanation of the miscellaneous equipment, its items up to the end
// marker, the appraiser and the allowance.
inline TypedAnswers tradeInTyped(const deal::DealRecord& deal) {
  TypedAnswers typed = {deal.tradeInAnswer};
  if (!deal::tradeInUsed(deal)) return typed;
  const TypedAnswers information = {typedNumber(deal.tradeModelYear),
                                    deal.tradeMake,
                                    deal.tradeModel,
                                    deal.tradeBodyStyle,
                                    deal.tradeEngine,
                                    deal.tradeTransmission,
                                    deal.tradeTop,
                                    deal.tradeInteriorColorTrim,
                                    deal.tradeRadio,
                                    deal.tradeExteriorColor,
                                    deal.tradeMileage,
                                    deal.tradeVin,
                                    deal.tradePurchasedFromWhen,
                                    typedNumber(deal.tradeBalanceOwed),
                                    deal.tradeAddedValueItems,
                                    typedNumber(deal.tradeAcv)};
  typed.insert(typed.end(), information.begin(), information.end());
  typed.insert(typed.end(), deal.powerEquipment.begin(), deal.powerEquipment.end());
  typed.push_back("");
  for (const std::string& item : deal.miscEquipment) {
    typed.push_back(item);
    if (deal::isEndWord(item)) break;
  }
  typed.push_back(deal.appraiser);
  typed.push_back(typedNumber(deal.tradeInAllowance));
  return typed;
}

// The Tax & Financial Information screen, the rate typed as the percentage.
inline TypedAnswers taxAndFinanceTyped(const deal::DealRecord& deal) {
  return {typedNumber(deal.salesTaxRate),   deal.includeSalesTaxAnswer,
          typedNumber(deal.downPayment),    typedNumber(deal.interestRate),
          typedNumber(deal.shortestPeriod), typedNumber(deal.longestPeriod)};
}

inline std::string vehicleAnswers(const deal::DealRecord& deal) {
  return answers(vehicleTyped(deal));
}
inline std::string optionAnswers(const deal::DealRecord& deal) {
  return answers(optionTyped(deal));
}
inline std::string costAnswers(const deal::DealRecord& deal) { return answers(costTyped(deal)); }
inline std::string tradeInAnswers(const deal::DealRecord& deal) {
  return answers(tradeInTyped(deal));
}
inline std::string taxAndFinanceAnswers(const deal::DealRecord& deal) {
  return answers(taxAndFinanceTyped(deal));
}

// Every entry screen of the worksheet in the order `enterDeal` runs them.
inline std::string dealAnswers(const deal::DealRecord& deal) {
  return vehicleAnswers(deal) + optionAnswers(deal) + costAnswers(deal) + tradeInAnswers(deal) +
         taxAndFinanceAnswers(deal);
}

}  // namespace test_support
