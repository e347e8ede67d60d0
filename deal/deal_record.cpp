/*
 * Answers questions about a deal record from the texts stored in it: how far its lists are filled
 * and what the typed answers mean. Apart from clearDeal, the functions only read.
 */
#include "deal/deal_record.h"

#include "console/entry.h"

namespace deal {

namespace {

// Counts a slot before testing it, so the end marker is included: "EXIT" in slot 3 gives 3.
// Without an end word the result is the full array size, empty slots included.
template <typename Slots, typename Text>
std::size_t usedSlots(const Slots& slots, Text text) {
  std::size_t used = 0;
  for (const auto& slot : slots) {
    ++used;
    if (isEndWord(text(slot))) break;
  }
  return used;
}

}  // namespace

void clearDeal(DealRecord& deal) { deal = DealRecord{}; }

bool isEndWord(std::string_view text) { return text == "EXIT" || text == "exit"; }

std::size_t usedOptionSlots(const DealRecord& deal) {
  return usedSlots(deal.options, [](const OptionEntry& option) -> std::string_view {
    return option.description;
  });
}

std::size_t usedEquipmentSlots(const DealRecord& deal) {
  return usedSlots(deal.miscEquipment,
                   [](const std::string& item) -> std::string_view { return item; });
}

bool tradeInUsed(const DealRecord& deal) {
  return deal.tradeInAnswer != "N" && deal.tradeInAnswer != "n";
}

bool hasPowerEquipment(const DealRecord& deal, std::size_t index) {
  return index < deal.powerEquipment.size() && console::isYes(deal.powerEquipment[index]);
}

std::string_view newOrUsedOf(std::string_view newUsedAnswer) {
  // Must come first, as front() on an empty view is undefined.
  if (newUsedAnswer.empty()) return {};
  switch (newUsedAnswer.front()) {
    case 'N':
    case 'n':
      return "New";
    case 'U':
    case 'u':
      return "Used";
    default:
      return {};
  }
}

bool feesIncluded(const DealRecord& deal) { return console::isYes(deal.includeFeesAnswer); }

bool salesTaxIncluded(const DealRecord& deal) { return console::isYes(deal.includeSalesTaxAnswer); }

}  // namespace deal
