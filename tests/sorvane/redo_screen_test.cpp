// Sorvane's number questions after refused answers: once an answer is taken the screen is the
// one the same answers give when typed without any refusal, cell for cell and colour for
// colour. The general and customer screens ask texts only; the numbers are the worksheet's.
// And a range of loan periods too long for the summary is refused before it reaches the
// closing line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sorvane/sorvane.h"
#include "tests/support/customer_answers.h"
#include "tests/support/deal_answers.h"
#include "tests/support/deal_entry_keys.h"
#include "tests/support/flow_deals.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace sorvane {
namespace {

using console::Frame;

// The banner, a new customer with every information question passed with ENTER.
const std::string kToTheVehicle = " 1\r" + customerAnswers(CustomerRecord{});
const std::string kToTheTaxScreen = kToTheVehicle + vehicleAnswers(falconDeal()) +
                                    optionAnswers(falconDeal()) + costAnswers(falconDeal()) +
                                    tradeInAnswers(falconDeal());

// The screen Sorvane shows at the question where `keys` run out.
Frame screenAt(const std::string& keys) {
  test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
  EXPECT_THROW(run.run(keys, runSorvane), test_support::ScriptExhausted);
  return run.console.frame();
}

const std::vector<test_support::RedoCase> kCases = {
    {"the sales tax rate refused twice, the down payment once",
     kToTheTaxScreen + answers({"5%x", "1,5", "5", "y", "$1000", "1000"}),
     kToTheTaxScreen + answers({"5", "y", "1000"}),
     {{5, placed({{14, "State's sales tax rate (Ex. 5 = 5%): 5"}})},
      {6, ""},
      {7, placed({{14, "Include sales tax in loan payment calculation (Y/N): y"}})},
      {8, ""},
      {9, placed({{14, "Down payment: $1000"}})},
      {10, ""},
      {11, placed({{14, "Loan Interest Rate (Ex: 9 = 9%):"}})},
      {12, ""},
      {13, ""}}},
    {"the vehicle's model year refused, then the make",
     kToTheVehicle + answers({"19 91x", "1991", "Falcon"}),
     kToTheVehicle + answers({"1991", "Falcon"}),
     {{5, placed({{28, "Model year: 1991"}})},
      {6, ""},
      {7, placed({{28, "Make: Falcon"}})},
      {8, ""},
      {9, placed({{28, "Model:"}})},
      {10, ""}}},
};

TEST(RedoScreens, AfterRefusalsTheScreenIsTheOneWithoutThem) {
  test_support::expectRedoScreens(kCases, screenAt,
                                  [](const Frame& shown, int row, const std::string&) {
                                    test_support::expectColours(shown, row, 1, 80, 14, 0);
                                  });
}

TEST(SummaryFit, ARangeTooLongIsRefusedAndTheClosingLineStandsAlone) {
  const std::string terms = kToTheTaxScreen + answers({"5", "y", "1000", "12", "1"});
  {
    test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
    EXPECT_THROW(run.run(terms + answers({"12"}), runSorvane), test_support::ScriptExhausted);
    EXPECT_EQ(test_support::trimmedRow(run.console, 15),
              placed({{14, "Longest loan period to analyze (Max: 5 Years):"}}));
    EXPECT_EQ(test_support::trimmedRow(run.console, 16),
              placed({{14, "At most 7 loan periods fit on the summary screen"}}));
  }
  test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
  EXPECT_THROW(run.run(terms + answers({"12", "7"}), runSorvane), test_support::ScriptExhausted);
  EXPECT_EQ(test_support::trimmedRows(run.console, 14, 25),
            (std::vector<std::string>{
                "Loan Amount:$10175.00           Interest rate: 12 %",
                "Years                Payment                   Total Loan          Loan Cost",
                "-----                -------                   ----------          ---------",
                " 1                 $  904.04                   $10848.44           $  673.44",
                " 2                 $  478.97                   $11495.34           $ 1320.34",
                " 3                 $  337.96                   $12166.40           $ 1991.40",
                " 4                 $  267.95                   $12861.45           $ 2686.45",
                " 5                 $  226.34                   $13580.24           $ 3405.24",
                " 6                 $  198.92                   $14322.47           $ 4147.47",
                " 7                 $  179.62                   $15087.79           $ 4912.79",
                std::string(24, ' ') + "Press ENTER for Analysis Menu",
                "",
            }));
  test_support::expectColours(run.console.frame(), 24, 25, 53, 14, 4);
}

}  // namespace
}  // namespace sorvane
