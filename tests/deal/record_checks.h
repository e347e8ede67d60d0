// Checks of a deal record: the number of entries of its lists, and the parts that hold nothing
// (the trade-in road, and the tax and finance terms with the amounts derived from them).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "deal/deal_record.h"

namespace deal::testing {

// The number of entries of a list: the slots walked before its end marker (at most 100 and 5).
inline std::size_t optionCount(const DealRecord& deal) {
  std::size_t count = 0;
  forEachOption(deal, [&count](const OptionEntry&) { ++count; });
  return count;
}
inline std::size_t equipmentCount(const DealRecord& deal) {
  std::size_t count = 0;
  forEachEquipmentItem(deal, [&count](const std::string&) { ++count; });
  return count;
}

// The trade vehicle, its equipment, the appraiser and the allowance: every number zero, every
// text and every slot empty (the trade-in answer is not among them).
inline void expectTradeInCleared(const DealRecord& deal) {
  EXPECT_EQ(deal.tradeModelYear, 0.0F);
  EXPECT_EQ(deal.tradeMake, "");
  EXPECT_EQ(deal.tradeModel, "");
  EXPECT_EQ(deal.tradeBodyStyle, "");
  EXPECT_EQ(deal.tradeEngine, "");
  EXPECT_EQ(deal.tradeTransmission, "");
  EXPECT_EQ(deal.tradeTop, "");
  EXPECT_EQ(deal.tradeInteriorColorTrim, "");
  EXPECT_EQ(deal.tradeRadio, "");
  EXPECT_EQ(deal.tradeExteriorColor, "");
  EXPECT_EQ(deal.tradeMileage, "");
  EXPECT_EQ(deal.tradeVin, "");
  EXPECT_EQ(deal.tradePurchasedFromWhen, "");
  EXPECT_EQ(deal.tradeBalanceOwed, 0.0F);
  EXPECT_EQ(deal.tradeAddedValueItems, "");
  EXPECT_EQ(deal.tradeAcv, 0.0F);
  for (std::size_t item = 0; item < kPowerEquipmentItems; ++item) {
    EXPECT_EQ(deal.powerEquipment[item], "") << "power equipment " << item;
  }
  for (std::size_t slot = 0; slot < kEquipmentSlots; ++slot) {
    EXPECT_EQ(deal.miscEquipment[slot], "") << "equipment slot " << slot + 1;
  }
  EXPECT_EQ(deal.appraiser, "");
  EXPECT_EQ(deal.tradeInAllowance, 0.0F);
}

// The tax and finance terms and the derived amounts: zero, the sales tax answer empty.
inline void expectTermsAndTotalsCleared(const DealRecord& deal) {
  EXPECT_EQ(deal.salesTaxRate, 0.0F);
  EXPECT_EQ(deal.includeSalesTaxAnswer, "");
  EXPECT_EQ(deal.downPayment, 0.0F);
  EXPECT_EQ(deal.interestRate, 0.0F);
  EXPECT_EQ(deal.shortestPeriod, 0.0F);
  EXPECT_EQ(deal.longestPeriod, 0.0F);
  EXPECT_EQ(deal.optionsTotal, 0.0F);
  EXPECT_EQ(deal.subtotal, 0.0F);
  EXPECT_EQ(deal.salesTax, 0.0F);
  EXPECT_EQ(deal.balanceDue, 0.0F);
  EXPECT_EQ(deal.loanAmount, 0.0F);
}

}  // namespace deal::testing
