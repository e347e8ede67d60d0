// Kelbrit's worksheet screens after refused number answers: once an answer is taken the screen
// is the one the same answers give when typed without any refusal, cell for cell and colour for
// colour, and the taken answer's rows read as literals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kelbrit/kelbrit.h"
#include "tests/support/deal_answers.h"
#include "tests/support/flow_deals.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace kelbrit {
namespace {

using console::Frame;

const std::string kVehicle = vehicleAnswers(kelvoDeal());
const std::string kNoOptions = optionAnswers(withoutOptions(kelvoDeal()));
const std::string kCosts = costAnswers(kelvoDeal());
const std::string kTradeUpToBalance =
    "Y\r2015\rOldco\rWagon\r5-door\rV6\rAuto\rSteel\rBlack\rAM/FM\rRed\r98000 miles\rVIN123\rSmith "
    "2015\r";

// The screen Kelbrit shows at the question where `keys` run out.
Frame screenAt(const std::string& keys) {
  test_support::ScriptedRun run(console::TreatedErrors::DeviceAndDiskErrors);
  EXPECT_THROW(run.run(keys, runKelbrit), test_support::ScriptExhausted);
  return run.console.frame();
}

// The second row of a title frame: the title at its column between the two vertical lines.
std::string titleRow(std::string_view title, int column) {
  std::string row =
      "\u2551" + std::string(static_cast<std::size_t>(column - 2), ' ') + std::string(title);
  row += std::string(static_cast<std::size_t>(79 - (column - 1) - static_cast<int>(title.size())),
                     ' ');
  return row + "\u2551";
}

const std::vector<test_support::RedoCase> kCases = {
    {"vehicle: a model year refused once, then Make",
     " abc\r2027\rKelvo\r",
     " 2027\rKelvo\r",
     {{2, titleRow("Vehicle Description", 30)},
      {4, ""},
      {5, placed({{28, "Model year: 2027"}})},
      {6, ""},
      {7, placed({{28, "Make: Kelvo"}})},
      {8, ""},
      {9, placed({{28, "Model:"}})}},
     10},
    {"option list: a refused cost, then the next option at its place",
     " " + kVehicle + "\rSunroof\r12abc\r1000\r",
     " " + kVehicle + "\rSunroof\r1000\r",
     {{2, titleRow("Option List", 35)},
      {5, placed({{3, "Option :Sunroof"}, {56, "Cost: $ 1000"}})},
      {6, ""},
      {7, placed({{3, "Option :"}})}},
     8},
    {"trade: balance owed refused twice, A.C.V. refused with a word",
     " " + kVehicle + kNoOptions + kCosts + kTradeUpToBalance +
         "Fair\rMinor dent\r4200\rTow hitch\rexit\r9000\r",
     " " + kVehicle + kNoOptions + kCosts + kTradeUpToBalance + "4200\rTow hitch\r9000\r",
     {{2, titleRow("Trade Information", 29)},
      {5, placed({{5, "Model year: 2015"}, {60, "Power Equipment"}})},
      {7, placed({{5, "Model: Wagon"}})},
      {8, placed({{5, "Body style: 5-door"}, {60, "PS (Y/N):"}})},
      {17, placed({{5, "Purchased from/When: Smith 2015"}})},
      {18, placed({{5, "Balance owed: $4200"}})},
      {19, placed({{5, "Added Value Items: Tow hitch"}})},
      {20, placed({{5, "A.C.V.: $9000"}})}},
     21},
    {"trade: balance owed refused three times, the title frame scrolled away and back",
     " " + kVehicle + kNoOptions + kCosts + kTradeUpToBalance +
         "Fair\rMinor dent\r$4,200\r4200\rTow hitch\r",
     " " + kVehicle + kNoOptions + kCosts + kTradeUpToBalance + "4200\rTow hitch\r",
     {{1, "\u2554" + console::box::horizontal(78) + "\u2557"},
      {2, titleRow("Trade Information", 29)},
      {3, "\u255a" + console::box::horizontal(78) + "\u255d"},
      {17, placed({{5, "Purchased from/When: Smith 2015"}})},
      {18, placed({{5, "Balance owed: $4200"}})},
      {19, placed({{5, "Added Value Items: Tow hitch"}})},
      {20, placed({{5, "A.C.V.: $"}})}},
     21},
};

TEST(RedoScreens, AfterRefusalsTheScreenIsTheOneWithoutThem) {
  // The refused-then-taken answers stand in the worksheet's yellow on black, the title frame in
  // yellow on red.
  test_support::expectRedoScreens(kCases, screenAt,
                                  [](const Frame& shown, int row, const std::string& text) {
                                    if (row > 3 && !text.empty())
                                      test_support::expectColours(shown, row, 1, 80, 14, 0);
                                    if (row <= 3)
                                      test_support::expectColours(shown, row, 1, 80, 14, 4);
                                  });
}

}  // namespace
}  // namespace kelbrit
