// The tests' answer builders against the worksheet itself: a deal's answers, typed through every
// entry screen, give back that deal, so a question the screens ask and a builder does not type
// (or types in another place) fails here first.
#include "tests/support/deal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deal/totals.h"
#include "deal/worksheet.h"
#include "example_deals.h"
#include "tests/support/deal_run.h"
#include "tests/support/flow_deals.h"

using namespace test_support;

namespace deal {
namespace {

// The full trade-in of the examples with its mileage typed without the comma, which a question
// takes as the end of its answer.
DealRecord fullTradeInAsTyped() {
  DealRecord deal = examples::dealWithAFullTradeIn();
  deal.tradeMileage = "64200";
  return deal;
}

struct BuiltDeal {
  const char* name;
  DealRecord deal;
};

TEST(DealAnswers, EveryScreenTypedFromADealGivesBackThatDeal) {
  const std::vector<BuiltDeal> deals = {
      {"one option, no trade-in", kelvoDeal()},
      {"a trade-in with power equipment", kelvoDealWithTradeIn()},
      {"no option", falconDeal()},
      {"three options and a full trade-in", fullTradeInAsTyped()},
  };
  for (const BuiltDeal& built : deals) {
    SCOPED_TRACE(built.name);
    DealRun run;
    ASSERT_EQ(run.run(dealAnswers(built.deal), enterDeal), RunEnd::Returned);
    EXPECT_EQ(run.terminal.keysLeft(), 0U);
    DealRecord expected = built.deal;
    computeDealTotals(expected);
    EXPECT_TRUE(run.deal == expected);
  }
}

TEST(DealAnswers, NumbersAreTypedInTheirShortestDigits) {
  EXPECT_EQ(typedNumber(20000.0F), "20000");
  EXPECT_EQ(typedNumber(65.25F), "65.25");
  EXPECT_EQ(typedNumber(-50.0F), "-50");
  EXPECT_EQ(typedNumber(0.0F), "0");
  EXPECT_EQ(typedNumber(3.0E+38F), "3E+38");
}

TEST(DealAnswers, ARefusedAnswerIsTypedBeforeTheAnswerItsQuestionKeeps) {
  const TypedAnswers typed = {"first", "second", "third"};
  EXPECT_EQ(answers(withRefused(typed, 0, "x")), "x\rfirst\rsecond\rthird\r");
  EXPECT_EQ(answers(withRefused(typed, 1, "3.3E+38")), "first\r3.3E+38\rsecond\rthird\r");
  EXPECT_EQ(answers(withRefused(typed, 3, "late")), "first\rsecond\rthird\rlate\r");
}

TEST(DealAnswers, AListIsTypedUpToItsEndMarkerAndATradeInOnlyWhenUsed) {
  DealRecord deal = kelvoDeal();
  EXPECT_EQ(optionTyped(deal), (TypedAnswers{"", "Sunroof", "1000", "EXIT"}));
  EXPECT_EQ(optionTyped(withoutOptions(deal)), (TypedAnswers{"", "EXIT"}));
  EXPECT_EQ(tradeInTyped(deal), TypedAnswers{"n"});
  const TypedAnswers tradeIn = tradeInTyped(kelvoDealWithTradeIn());
  ASSERT_FALSE(tradeIn.empty());
  EXPECT_EQ(tradeIn.front(), "Y");
  // The answer, the trade's screen, its power equipment, the pause, one item and the end word,
  // the appraiser and the allowance.
  EXPECT_EQ(tradeIn.size(), 1 + 16 + kPowerEquipmentItems + 1 + 2 + 2);
  EXPECT_EQ(tradeIn.back(), "4000");
}

}  // namespace
}  // namespace deal
