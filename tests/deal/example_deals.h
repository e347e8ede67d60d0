// Deals for the tests of the deal worksheet: as the entry screens leave them (before the totals),
// and one with every field set.
#pragma once

#include "deal/deal_record.h"

namespace deal::examples {

// Base price 10000, preparation 500, registration 100, documents 50, tax 5 % with fees and tax
// in the loan, no trade-in, 1000 down, 12 % over one to five years: subtotal 10500, tax 525,
// balance due and loan 10175.
inline DealRecord workedExample() {
  DealRecord deal;
  deal.basePrice = 10000.0F;
  deal.options[0].description = "EXIT";
  deal.prepAndDestination = 500.0F;
  deal.registrationFees = 100.0F;
  deal.documentsFees = 50.0F;
  deal.includeFeesAnswer = "Y";
  deal.tradeInAnswer = "N";
  deal.salesTaxRate = 5.0F;
  deal.includeSalesTaxAnswer = "Y";
  deal.downPayment = 1000.0F;
  deal.interestRate = 12.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 5.0F;
  return deal;
}

// Base price 15000 with two options (1200 and 350.50), preparation 450, registration 120,
// documents 45 financed, a trade-in allowed 4000 with 1500 still owed, tax 6 % paid apart,
// 2000 down, 9 % over one to five years.
inline DealRecord dealWithATradeIn() {
  DealRecord deal;
  deal.basePrice = 15000.0F;
  deal.options[0] = {"Sunroof", 1200.0F};
  deal.options[1] = {"Alloy wheels", 350.5F};
  deal.options[2] = {"EXIT", 0.0F};
  deal.prepAndDestination = 450.0F;
  deal.registrationFees = 120.0F;
  deal.documentsFees = 45.0F;
  deal.includeFeesAnswer = "y";
  deal.tradeInAnswer = "Y";
  deal.tradeInAllowance = 4000.0F;
  deal.tradeBalanceOwed = 1500.0F;
  deal.salesTaxRate = 6.0F;
  deal.includeSalesTaxAnswer = "N";
  deal.downPayment = 2000.0F;
  deal.interestRate = 9.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 5.0F;
  return deal;
}

// A deal as the entry screens leave it, before its totals: three options, a trade-in with a
// balance still owed, all ten power-equipment items, two miscellaneous items, the sales tax kept
// out of the loan, 12 % over one to five years.
inline DealRecord dealWithAFullTradeIn() {
  DealRecord deal;
  deal.modelYear = 1990.0F;
  deal.make = "Arvell";
  deal.model = "Tessin GL";
  deal.bodyStyle = "4-door sedan";
  deal.exteriorColor = "Blue";
  deal.interiorColorTrim = "Grey cloth";
  deal.top = "Vinyl";
  deal.newUsedAnswer = "n";
  deal.newOrUsed = "New";
  deal.basePrice = 10000.0F;
  deal.options[0] = {"Air conditioning", 800.0F};
  deal.options[1] = {"AM/FM stereo", 250.5F};
  deal.options[2] = {"Tinted glass", 120.25F};
  deal.options[3] = {"EXIT", 0.0F};
  deal.prepAndDestination = 500.0F;
  deal.registrationFees = 100.0F;
  deal.documentsFees = 50.0F;
  deal.includeFeesAnswer = "Y";

  deal.tradeInAnswer = "Y";
  deal.tradeModelYear = 1984.0F;
  deal.tradeMake = "Calder";
  deal.tradeModel = "Rowan";
  deal.tradeBodyStyle = "Wagon";
  deal.tradeEngine = "V6";
  deal.tradeTransmission = "Automatic";
  deal.tradeTop = "Hard";
  deal.tradeInteriorColorTrim = "Tan vinyl";
  deal.tradeRadio = "AM/FM";
  deal.tradeExteriorColor = "Red";
  deal.tradeMileage = "64,200";
  deal.tradeVin = "1CR4W84L2EX100234";
  deal.tradePurchasedFromWhen = "Ours/1984";
  deal.tradeBalanceOwed = 1200.0F;
  deal.tradeAddedValueItems = "New tyres";
  deal.tradeAcv = 2500.0F;
  deal.powerEquipment = {"Y", "y", "Y", "Y", "y", "Y", "Y", "y", "Y", "Y"};
  deal.miscEquipment = {"Roof rack", "Tow bar", "EXIT", "", ""};
  deal.appraiser = "J. Harl";
  deal.tradeInAllowance = 3000.0F;

  deal.salesTaxRate = 5.0F;
  deal.includeSalesTaxAnswer = "N";
  deal.downPayment = 1000.0F;
  deal.interestRate = 12.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 5.0F;
  return deal;
}

// Every field given a value that is not zero or empty.
inline DealRecord everyFieldFilled() {
  DealRecord deal;
  deal.modelYear = 1990.0F;
  deal.make = "Make";
  deal.model = "Model";
  deal.bodyStyle = "Sedan";
  deal.exteriorColor = "Red";
  deal.interiorColorTrim = "Tan";
  deal.top = "Vinyl";
  deal.newUsedAnswer = "n";
  deal.newOrUsed = "New";
  deal.basePrice = 10000.0F;
  for (OptionEntry& option : deal.options) option = OptionEntry{"Option", 1.5F};
  deal.prepAndDestination = 500.0F;
  deal.registrationFees = 100.0F;
  deal.documentsFees = 50.0F;
  deal.includeFeesAnswer = "Y";
  deal.tradeInAnswer = "Y";
  deal.tradeModelYear = 1985.0F;
  deal.tradeMake = "Make";
  deal.tradeModel = "Model";
  deal.tradeBodyStyle = "Coupe";
  deal.tradeEngine = "V8";
  deal.tradeTransmission = "Auto";
  deal.tradeTop = "Hard";
  deal.tradeInteriorColorTrim = "Black";
  deal.tradeRadio = "AM/FM";
  deal.tradeExteriorColor = "Blue";
  deal.tradeMileage = "80000";
  deal.tradeVin = "VIN";
  deal.tradePurchasedFromWhen = "Dealer 1984";
  deal.tradeBalanceOwed = 2000.0F;
  deal.tradeAddedValueItems = "Wheels";
  deal.tradeAcv = 3000.0F;
  for (std::string& answer : deal.powerEquipment) answer = "Y";
  for (std::string& item : deal.miscEquipment) item = "Item";
  deal.appraiser = "Appraiser";
  deal.tradeInAllowance = 2500.0F;
  deal.salesTaxRate = 0.05F;
  deal.includeSalesTaxAnswer = "N";
  deal.downPayment = 1000.0F;
  deal.interestRate = 9.0F;
  deal.shortestPeriod = 1.0F;
  deal.longestPeriod = 5.0F;
  deal.optionsTotal = 150.0F;
  deal.subtotal = 10650.0F;
  deal.salesTax = 400.0F;
  deal.balanceDue = 9000.0F;
  deal.loanAmount = 8500.0F;
  return deal;
}

}  // namespace deal::examples
