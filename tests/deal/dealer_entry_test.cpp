// A dealer's whole entry, from the vehicle to the trade-in allowance, typed on the scripted
// terminal, and every field of the record read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deal/totals.h"
#include "deal/worksheet.h"
#include "example_deals.h"
#include "record_checks.h"
#include "tests/support/deal_answers.h"
#include "tests/support/deal_run.h"

using namespace test_support;

namespace deal {
namespace {

using testing::equipmentCount;
using testing::optionCount;

void wholeEntry(console::Console& console, DealRecord& deal) {
  enterVehicleDescription(console, deal);
  enterOptionList(console, deal);
  enterMiscellaneousCosts(console, deal);
  enterTradeIn(console, deal);
}

const std::vector<std::string> kOptions = {
    "Air conditioning", "Power windows", "Cruise control", "AM/FM cassette", "Alloy wheels",
    "Sunroof",          "Rear defogger", "Floor mats",     "Exit",           "Tinted glass",
    "Pinstripes",       "Mud flaps",
};
const std::vector<float> kCostValues = {850.0F, 325.5F, 195.0F, -50.0F, 600.0F, 0.0F,
                                        145.0F, 45.95F, 10.0F,  120.0F, 75.0F,  35.0F};

// The dealer's deal: a new Taurus with twelve options (one of them "Exit", which does not end the
// list), the fees kept out of the loan, and a Citation traded in.
DealRecord taurusDeal() {
  DealRecord deal;
  deal.modelYear = 1990.0F;
  deal.make = "Ford";
  deal.model = "Taurus GL";
  deal.bodyStyle = "4-door sedan";
  deal.exteriorColor = "Silver";
  deal.interiorColorTrim = "Grey cloth";
  deal.top = "Steel";
  deal.newUsedAnswer = "New";
  deal.basePrice = 15995.0F;
  for (std::size_t i = 0; i < kOptions.size(); ++i) deal.options[i] = {kOptions[i], kCostValues[i]};
  deal.options[kOptions.size()] = {"exit", 0.0F};
  deal.prepAndDestination = 495.0F;
  deal.registrationFees = 65.25F;
  deal.documentsFees = 35.0F;
  deal.includeFeesAnswer = "N";
  deal.tradeInAnswer = "Y";
  deal.tradeModelYear = 1984.0F;
  deal.tradeMake = "Chevrolet";
  deal.tradeModel = "Citation";
  deal.tradeBodyStyle = "Hatchback";
  deal.tradeEngine = "2.8 V6";
  deal.tradeTransmission = "4-speed";
  deal.tradeTop = "None";
  deal.tradeInteriorColorTrim = "Blue vinyl";
  deal.tradeRadio = "AM";
  deal.tradeExteriorColor = "Blue";
  deal.tradeMileage = "98500 approx";
  deal.tradeVin = "1G1AX68";
  deal.tradePurchasedFromWhen = "Self 1984";
  deal.tradeBalanceOwed = 1200.0F;
  deal.tradeAddedValueItems = "New tires";
  deal.tradeAcv = 2100.0F;
  deal.powerEquipment = {"Y", "y", "n", "Y", "yes", "", "N", "1", "Y", "N"};
  deal.miscEquipment = {"Tow hitch", "Roof rack", "EXIT", "", ""};
  deal.appraiser = "R. Alvarez";
  deal.tradeInAllowance = 2400.0F;
  return deal;
}

// The dealer's answers screen by screen, with "x" refused at new or used and "Yes" at the
// include answer.
struct DealerAnswers {
  TypedAnswers vehicle;
  TypedAnswers options;
  TypedAnswers costs;
  TypedAnswers tradeIn;

  DealerAnswers() {
    const DealRecord deal = taurusDeal();
    const TypedAnswers typedVehicle = vehicleTyped(deal);
    const TypedAnswers typedCosts = costTyped(deal);
    vehicle = withRefused(typedVehicle, typedVehicle.size() - 2, "x");
    options = optionTyped(deal);
    costs = withRefused(typedCosts, typedCosts.size() - 1, "Yes");
    tradeIn = tradeInTyped(deal);
  }
  std::string keys() const {
    return answers(vehicle) + answers(options) + answers(costs) + answers(tradeIn);
  }
};

std::string dealerKeys() { return DealerAnswers().keys(); }

TEST(DealerEntry, EveryFieldOfTheRecordReadsBackAsTyped) {
  DealRun run;
  ASSERT_EQ(run.run(dealerKeys(), wholeEntry), RunEnd::Returned);
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
  const DealRecord& deal = run.deal;

  EXPECT_EQ(deal.modelYear, 1990.0F);
  EXPECT_EQ(deal.make, "Ford");
  EXPECT_EQ(deal.model, "Taurus GL");
  EXPECT_EQ(deal.bodyStyle, "4-door sedan");
  EXPECT_EQ(deal.exteriorColor, "Silver");
  EXPECT_EQ(deal.interiorColorTrim, "Grey cloth");
  EXPECT_EQ(deal.top, "Steel");
  EXPECT_EQ(deal.newUsedAnswer, "New");
  EXPECT_EQ(deal.newOrUsed, "New");
  EXPECT_EQ(deal.basePrice, 15995.0F);

  for (std::size_t slot = 0; slot < kOptions.size(); ++slot) {
    EXPECT_EQ(deal.options[slot].description, kOptions[slot]) << slot + 1;
    EXPECT_EQ(deal.options[slot].cost, kCostValues[slot]) << slot + 1;
  }
  EXPECT_EQ(deal.options[12].description, "exit");
  EXPECT_EQ(deal.options[12].cost, 0.0F);
  for (std::size_t slot = 13; slot < kOptionSlots; ++slot) {
    EXPECT_EQ(deal.options[slot].description, "") << slot + 1;
    EXPECT_EQ(deal.options[slot].cost, 0.0F) << slot + 1;
  }
  EXPECT_EQ(optionCount(deal), 12U);

  EXPECT_EQ(deal.prepAndDestination, 495.0F);
  EXPECT_EQ(deal.registrationFees, 65.25F);
  EXPECT_EQ(deal.documentsFees, 35.0F);
  EXPECT_EQ(deal.includeFeesAnswer, "N");

  EXPECT_EQ(deal.tradeInAnswer, "Y");
  EXPECT_EQ(deal.tradeModelYear, 1984.0F);
  EXPECT_EQ(deal.tradeMake, "Chevrolet");
  EXPECT_EQ(deal.tradeModel, "Citation");
  EXPECT_EQ(deal.tradeBodyStyle, "Hatchback");
  EXPECT_EQ(deal.tradeEngine, "2.8 V6");
  EXPECT_EQ(deal.tradeTransmission, "4-speed");
  EXPECT_EQ(deal.tradeTop, "None");
  EXPECT_EQ(deal.tradeInteriorColorTrim, "Blue vinyl");
  EXPECT_EQ(deal.tradeRadio, "AM");
  EXPECT_EQ(deal.tradeExteriorColor, "Blue");
  EXPECT_EQ(deal.tradeMileage, "98500 approx");
  EXPECT_EQ(deal.tradeVin, "1G1AX68");
  EXPECT_EQ(deal.tradePurchasedFromWhen, "Self 1984");
  EXPECT_EQ(deal.tradeBalanceOwed, 1200.0F);
  EXPECT_EQ(deal.tradeAddedValueItems, "New tires");
  EXPECT_EQ(deal.tradeAcv, 2100.0F);
  EXPECT_EQ(std::vector<std::string>(deal.powerEquipment.begin(), deal.powerEquipment.end()),
            (std::vector<std::string>{"Y", "y", "n", "Y", "yes", "", "N", "1", "Y", "N"}));
  EXPECT_EQ(std::vector<std::string>(deal.miscEquipment.begin(), deal.miscEquipment.end()),
            (std::vector<std::string>{"Tow hitch", "Roof rack", "EXIT", "", ""}));
  EXPECT_EQ(equipmentCount(deal), 2U);
  EXPECT_EQ(deal.appraiser, "R. Alvarez");
  EXPECT_EQ(deal.tradeInAllowance, 2400.0F);

  // Nothing of the tax and finance terms or the derived amounts is touched by these screens.
  testing::expectTermsAndTotalsCleared(deal);
}

TEST(DealerEntry, TheScreensFollowOneAnotherInOrder) {
  DealRun run;
  ASSERT_EQ(run.run(dealerKeys(), wholeEntry), RunEnd::Returned);
  // The screen at the first question of each screen, counted along the answers typed: one
  // question for each (a refused answer and its question asked again included), the Trade
  // Information screen's sixteen before the power equipment.
  EXPECT_EQ(trimmedRow(run.questionFrame(0), 2),
            placed({{1, "\u2551"}, {30, "Vehicle Description"}, {80, "\u2551"}}));
  const DealerAnswers typed;
  const std::size_t optionList = typed.vehicle.size();  // the option list's pause
  const std::size_t costs = optionList + typed.options.size();
  const std::size_t tradeIn = costs + typed.costs.size();
  const std::size_t powerEquipment = tradeIn + 1 + 16;
  const std::size_t equipmentList = powerEquipment + kPowerEquipmentItems;  // its pause
  EXPECT_TRUE(test_support::showsEnterPauseBox(run.questionFrame(optionList)));
  EXPECT_EQ(trimmedRow(run.questionFrame(optionList + 1), 2),
            placed({{1, "\u2551"}, {35, "Option List"}, {80, "\u2551"}}));
  // The tenth option (nine options with their costs after the first) on the second page, its
  // predecessor's row gone.
  EXPECT_EQ(trimmedRow(run.questionFrame(optionList + 1 + 18), 5), placed({{3, "Option :"}}));
  EXPECT_EQ(trimmedRow(run.questionFrame(optionList + 1 + 18), 21), "");
  EXPECT_EQ(trimmedRow(run.questionFrame(costs), 2),
            placed({{1, "\u2551"}, {30, "Miscellaneous Costs"}, {80, "\u2551"}}));
  EXPECT_EQ(trimmedRow(run.questionFrame(tradeIn), 12),
            placed({{25, "Is a Trade-In being used Y/N:"}}));
  EXPECT_EQ(trimmedRow(run.questionFrame(tradeIn + 1), 2),
            placed({{1, "\u2551"}, {29, "Trade Information"}, {80, "\u2551"}}));
  EXPECT_EQ(trimmedRow(run.questionFrame(powerEquipment), 8),
            placed({{5, "Body style: Hatchback"}, {60, "PS (Y/N):"}}));
  EXPECT_TRUE(test_support::showsEnterPauseBox(run.questionFrame(equipmentList)));
  EXPECT_EQ(trimmedRow(run.questionFrame(equipmentList + 1), 2),
            placed({{1, "\u2551"}, {28, "Miscellaneous Equipment"}, {80, "\u2551"}}));
  EXPECT_EQ(trimmedRow(run.questionFrame(equipmentList + 4), 11), placed({{24, "Appraiser:"}}));
  // One question for every answer typed, the refused ones included.
  ASSERT_EQ(run.terminal.questionFrames().size(), tradeIn + typed.tradeIn.size());
  // The entry ends on the appraiser screen with the whole screen for the text window.
  EXPECT_EQ(trimmedRow(run.console, 13), placed({{24, "Trade-in Allowance: $2400"}}));
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

// --- the whole deal ---

// Every screen of a deal in order, from the vehicle to the tax and finance terms, on a deal
// without a trade-in; the totals follow the last answer.
std::string wholeDealKeys() {
  DealRecord deal = examples::workedExample();
  deal.modelYear = 1991.0F;
  deal.make = "Falcon";
  deal.model = "Ranger";
  deal.bodyStyle = "Pickup";
  deal.exteriorColor = "Red";
  deal.interiorColorTrim = "Grey";
  deal.top = "Vinyl";
  deal.newUsedAnswer = "N";
  deal.options[0] = {"Radio", 500.0F};
  deal.options[1] = {"EXIT", 0.0F};
  deal.prepAndDestination = 300.0F;
  deal.longestPeriod = 2.0F;
  return dealAnswers(deal);
}

TEST(DealerEntry, AWholeDealIsEnteredScreenByScreenAndTotalled) {
  DealRun run;
  ASSERT_EQ(run.run(wholeDealKeys(), enterDeal), RunEnd::Returned);
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
  const DealRecord& deal = run.deal;

  EXPECT_EQ(deal.make, "Falcon");
  EXPECT_EQ(deal.newOrUsed, "New");
  EXPECT_EQ(deal.basePrice, 10000.0F);
  EXPECT_EQ(deal.options[0].description, "Radio");
  EXPECT_EQ(deal.options[0].cost, 500.0F);
  EXPECT_EQ(deal.options[1].description, "EXIT");
  EXPECT_EQ(deal.prepAndDestination, 300.0F);
  EXPECT_EQ(deal.registrationFees, 100.0F);
  EXPECT_EQ(deal.documentsFees, 50.0F);
  EXPECT_EQ(deal.includeFeesAnswer, "Y");
  EXPECT_EQ(deal.tradeInAnswer, "N");
  testing::expectTradeInCleared(deal);
  EXPECT_EQ(deal.includeSalesTaxAnswer, "Y");
  EXPECT_EQ(deal.downPayment, 1000.0F);
  EXPECT_EQ(deal.interestRate, 12.0F);
  EXPECT_EQ(deal.shortestPeriod, 1.0F);
  EXPECT_EQ(deal.longestPeriod, 2.0F);

  // The totals: the rate held as a fraction, 10000 + 500 + 300, 5% of it, and the fees added and
  // the down payment taken off.
  EXPECT_EQ(deal.salesTaxRate, 0.05F);
  EXPECT_EQ(deal.optionsTotal, 500.0F);
  EXPECT_EQ(deal.subtotal, 10800.0F);
  EXPECT_EQ(deal.salesTax, 540.0F);
  EXPECT_EQ(deal.balanceDue, 10490.0F);
  EXPECT_EQ(deal.loanAmount, 10490.0F);

  // The last screen is the tax and finance screen, its last answer shown.
  EXPECT_EQ(trimmedRow(run.console.frame(), 2),
            placed({{1, "\u2551"}, {26, "Tax & Financial Information"}, {80, "\u2551"}}));
  EXPECT_EQ(trimmedRow(run.console.frame(), 15),
            placed({{14, "Longest loan period to analyze (Max: 5 Years): 2"}}));
}

}  // namespace
}  // namespace deal
