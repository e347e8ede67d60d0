// The deals the flow tests of Kelbrit and Sorvane type, as the entry screens leave them (before
// their totals); tests/support/deal_answers.h turns them into the keys of each screen.
#pragma once

#include "deal/deal_record.h"

namespace test_support {

// A new 2024 Kelvo at 20000 with a sunroof of 1000, preparation 500, registration 100, documents
// 50 financed, no trade-in, 5 % tax financed, 2000 down, 9 % over one to three years.
inline deal::DealRecord kelvoDeal() {
  deal::DealRecord deal;
  deal.modelYear = 2024.0F;
  deal.make = "Kelvo";
  deal.model = "Sedan GL";
  deal.bodyStyle = "4-door";
  deal.exteriorColor = "Blue";
  deal.interiorColorTrim = "Grey";
  deal.top = "Hard";
  deal.newUsedAnswer = "N";
  deal.newOrUsed = "New";
  deal.basePrice = 20000.0F;
  deal.options[0] = {"Sunroof", 1000.0F};
  deal.options[1] = {"EXIT", 0.0F};
  deal.prepAndDestination = 500.0F;
  deal.registrationFees = 100.0F;
  deal.documentsFees = 50.0F;
  deal.includeFeesAnswer = "y";
  deal.tradeInAnswer = "n";
  deal.salesTaxRate = 5.0F;
  deal.includeSalesTaxAnswer = "y";
  deal.downPayment = 2000.0F;
  deal.interestRate = 9.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 3.0F;
  return deal;
}

// The Kelvo deal with a 2015 Oldco wagon traded in: 1500 still owed, an A.C.V. of 3000, power
// steering and air conditioning, a roof rack, appraised by Bob and allowed 4000.
inline deal::DealRecord kelvoDealWithTradeIn() {
  deal::DealRecord deal = kelvoDeal();
  deal.tradeInAnswer = "Y";
  deal.tradeModelYear = 2015.0F;
  deal.tradeMake = "Oldco";
  deal.tradeModel = "Wagon";
  deal.tradeBodyStyle = "5-door";
  deal.tradeEngine = "V6";
  deal.tradeTransmission = "Auto";
  deal.tradeTop = "Steel";
  deal.tradeInteriorColorTrim = "Black";
  deal.tradeRadio = "AM/FM";
  deal.tradeExteriorColor = "Red";
  deal.tradeMileage = "98000 miles";
  deal.tradeVin = "VIN123";
  deal.tradePurchasedFromWhen = "Smith 2015";
  deal.tradeBalanceOwed = 1500.0F;
  deal.tradeAddedValueItems = "Tow hitch";
  deal.tradeAcv = 3000.0F;
  deal.powerEquipment = {"y", "n", "y", "", "", "", "", "", "", ""};
  deal.miscEquipment = {"Roof rack", "EXIT", "", "", ""};
  deal.appraiser = "Bob";
  deal.tradeInAllowance = 4000.0F;
  return deal;
}

// `deal` with its option list ended at the first slot.
inline deal::DealRecord withoutOptions(deal::DealRecord deal) {
  deal.options = {};
  deal.options[0] = {"EXIT", 0.0F};
  return deal;
}

// A new 1991 Falcon Ranger of 10000 with 500 preparation, fees of 100 and 50 financed, no
// options, no trade-in, 5 % sales tax financed, 1000 down, 12 % over one to five years: the
// Kelvo deal's costs and terms but for the price, the down payment, the rate and the years.
inline deal::DealRecord falconDeal() {
  deal::DealRecord deal = withoutOptions(kelvoDeal());
  deal.modelYear = 1991.0F;
  deal.make = "Falcon";
  deal.model = "Ranger";
  deal.bodyStyle = "4 Door";
  deal.exteriorColor = "Red";
  deal.interiorColorTrim = "Grey";
  deal.top = "Vinyl";
  deal.basePrice = 10000.0F;
  deal.downPayment = 1000.0F;
  deal.interestRate = 12.0F;
  deal.longestPeriod = 5.0F;
  return deal;
}

}  // namespace test_support
