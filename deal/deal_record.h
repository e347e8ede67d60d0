// The record of one vehicle deal: everything one analysis knows, in the order it is entered,
// and the meaning of its answers. Sorvane and Kelbrit hold one each; it lives for one analysis.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace deal {

struct OptionEntry {
  std::string description;
  float cost = 0.0F;

  bool operator==(const OptionEntry&) const = default;
};

inline constexpr std::size_t kOptionSlots = 100;
inline constexpr std::size_t kEquipmentSlots = 5;

// One power-equipment item: the label its question uses and the text that prints it.
struct PowerEquipmentItem {
  std::string_view promptLabel;
  std::string_view printedLabel;
};

// The power-equipment items in their fixed order: the order of the questions, of the answers in
// the record, of the printed line and of the customer data file.
inline constexpr std::array<PowerEquipmentItem, 10> kPowerEquipment = {{
    {"PS", "PS "},
    {"PB", "PB "},
    {"A/C", "A/C "},
    {"PW", "PW "},
    {"DL", "DL "},
    {"Tilt", "TILT "},
    {"CC", "CC "},
    {"PT", "PT "},
    {"PA", "PA "},
    {"RWD", "RWD "},
}};
inline constexpr std::size_t kPowerEquipmentItems = kPowerEquipment.size();

struct DealRecord {
  // Vehicle
  float modelYear = 0.0F;
  std::string make;
  std::string model;
  std::string bodyStyle;
  std::string exteriorColor;
  std::string interiorColorTrim;
  std::string top;
  std::string newUsedAnswer;  // the accepted answer as typed
  std::string newOrUsed;      // "New" or "Used"
  float basePrice = 0.0F;

  // Option list: filled from slot 1; an end word typed at a slot stays there as the end marker.
  std::array<OptionEntry, kOptionSlots> options{};

  // Miscellaneous costs
  float prepAndDestination = 0.0F;
  float registrationFees = 0.0F;
  float documentsFees = 0.0F;
  std::string includeFeesAnswer;  // "Y", "y", "N" or "n"

  // Trade-in
  std::string tradeInAnswer;  // as typed
  float tradeModelYear = 0.0F;
  std::string tradeMake;
  std::string tradeModel;
  std::string tradeBodyStyle;
  std::string tradeEngine;
  std::string tradeTransmission;
  std::string tradeTop;
  std::string tradeInteriorColorTrim;
  std::string tradeRadio;
  std::string tradeExteriorColor;
  std::string tradeMileage;  // a text, not a number
  std::string tradeVin;
  std::string tradePurchasedFromWhen;
  float tradeBalanceOwed = 0.0F;
  std::string tradeAddedValueItems;
  float tradeAcv = 0.0F;
  std::array<std::string, kPowerEquipmentItems> powerEquipment{};  // as typed, in table order
  std::array<std::string, kEquipmentSlots> miscEquipment{};        // end word as end marker
  std::string appraiser;
  float tradeInAllowance = 0.0F;

  // Tax and finance terms
  float salesTaxRate = 0.0F;          // typed as a percentage, held as the fraction once totalled
  std::string includeSalesTaxAnswer;  // "Y", "y", "N" or "n"
  float downPayment = 0.0F;
  float interestRate = 0.0F;    // yearly, in percent as typed
  float shortestPeriod = 0.0F;  // years
  float longestPeriod = 0.0F;   // years

  // Derived amounts
  float optionsTotal = 0.0F;
  float subtotal = 0.0F;
  float salesTax = 0.0F;
  float balanceDue = 0.0F;
  float loanAmount = 0.0F;

  bool operator==(const DealRecord&) const = default;
};

// Every number zero, every text empty, every slot of both lists included.
void clearDeal(DealRecord& deal);

// Exactly "EXIT" or "exit": the word that ends a typed list.
bool isEndWord(std::string_view text);

// The walk every reader of a list makes: from slot 1 up to the slot before the end marker, or
// every slot when the list has none; `visit` is called with each slot in order.
template <typename Visit>
void forEachOption(const DealRecord& deal, Visit visit) {
  for (const OptionEntry& option : deal.options) {
    if (isEndWord(option.description)) return;
    visit(option);
  }
}
template <typename Visit>
void forEachEquipmentItem(const DealRecord& deal, Visit visit) {
  for (const std::string& item : deal.miscEquipment) {
    if (isEndWord(item)) return;
    visit(item);
  }
}
// The slots a list uses: those walked plus the end marker when there is one (what the data file
// holds of a list).
std::size_t usedOptionSlots(const DealRecord& deal);
std::size_t usedEquipmentSlots(const DealRecord& deal);

// --- the meaning of the answers ---

// Anything but exactly "N" or "n", the empty answer included.
bool tradeInUsed(const DealRecord& deal);
// Exactly "Y" or "y" for the item at `index` (table order).
bool hasPowerEquipment(const DealRecord& deal, std::size_t index);
// "New" for a first character "N"/"n", "Used" for "U"/"u", empty for any other answer.
std::string_view newOrUsedOf(std::string_view newUsedAnswer);
// The two include answers: "Y" or "y" finances the fees / the sales tax with the loan.
bool feesIncluded(const DealRecord& deal);
bool salesTaxIncluded(const DealRecord& deal);

}  // namespace deal
