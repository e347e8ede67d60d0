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
  const DealRecord deal = kelvoDeal();
  EXPECT_EQ(answers(withRefused(costTyped(deal), 1, "3.3E+38")), "500\r3.3E+38\r100\r50\ry\r");
  EXPECT_EQ(costAnswers(deal), "500\r100\r50\ry\r");
}

}  // namespace
}  // namespace deal
