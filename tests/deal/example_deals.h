// Deals as the entry screens leave them (before the totals), for the tests of the deal worksheet.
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

}  // namespace deal::examples
