// Olvenna's schedule questions after refused answers: once an answer is taken the screen is the
// one the same answers give when typed without any refusal, cell for cell and colour for colour.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "olvenna/olvenna.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace olvenna {
namespace {

using console::Frame;

// The screen Olvenna shows at the question where `keys` run out.
Frame screenAt(const std::string& keys) {
  // `keys` must stop short of an answer the program waits for. The exception ends the run at that
  // question, and since `run` is still in scope its console can be read as it stood there.
  test_support::ScriptedRun run;
  EXPECT_THROW(run.run(keys, runOlvenna), test_support::ScriptExhausted);
  return run.console.frame();
}

// Each case gives the keys with refusals, the same answers without them, and the rows to find
// afterwards. Both scripts must run out at the same question: in the first case "abc" is refused
// and 10000 taken, so both stop at the salvage value on row 7. Rows listed as empty show that
// nothing of the refused answers or their messages is left around the questions.
const std::vector<test_support::RedoCase> kCases = {
    {"declining balance: the cost refused, then the salvage value at its place",
     " 1\rabc\r10000\r",
     " 1\r10000\r",
     {{5, placed({{16, "Enter cost of asset: $10000"}})},
      {6, ""},
      {7, placed({{16, "Enter salvage value: $"}})},
      {8, ""},
      {9, ""}}},
    {"sum of the years' digits: the life refused twice, its redo rows over the year question's row",
     " 2\r10000\r1000\rfive\r5 years\r5\r",
     " 2\r10000\r1000\r5\r",
     {{5, placed({{16, "Enter price to nearest dollar: $10000"}})},
      {7, placed({{16, "Enter salvage value: $1000"}})},
      {9, placed({{16, "Enter life of asset: 5"}})},
      {10, ""},
      {11, placed({{16, "Enter first year of use (Ex: 1990):"}})},
      {12, ""},
      {13, ""},
      {14, ""}}},
    {"straight line: the life refused by its bound with a hint, then by the entry",
     " 3\r800\r2.5\rabc\r4\r",
     " 3\r800\r4\r",
     {{5, placed({{16, "Enter purchase price: $800"}})},
      {7, placed({{16, "Enter life of asset: 4"}})},
      {8, ""},
      {9, placed({{16, "Enter first year of use (Ex: 1990):"}})},
      {10, ""},
      {11, ""}}},
    {"straight line: the price refused by the entry (Overflow) and then by its bound",
     " 3\r1e39\r2e30\r800\r",
     " 3\r800\r",
     {{5, placed({{16, "Enter purchase price: $800"}})},
      {6, ""},
      {7, placed({{16, "Enter life of asset:"}})},
      {8, ""},
      {9, ""}}},
};

TEST(RedoScreens, AfterRefusalsTheScreenIsTheOneWithoutThem) {
  // The row's text is ignored here because the colours must hold over all 80 columns, blank cells
  // included; a leftover colour in a cell that looks empty would fail.
  test_support::expectRedoScreens(kCases, screenAt,
                                  [](const Frame& shown, int row, const std::string&) {
                                    test_support::expectColours(shown, row, 1, 80, 14, 0);
                                  });
}

}  // namespace
}  // namespace olvenna
