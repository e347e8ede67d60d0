// Tavrik's loan questions after refused answers: once an answer is taken the screen is the one
// the same answers give when typed without any refusal, cell for cell and colour for colour.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tavrik/tavrik.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace tavrik {
namespace {

using console::Frame;

// The screen Tavrik shows at the question where `keys` run out.
Frame screenAt(const std::string& keys) {
  test_support::ScriptedRun run;
  EXPECT_THROW(run.run(keys, runTavrik), test_support::ScriptExhausted);
  return run.console.frame();
}

// A row of the loan questions: the text from column 20.
std::string fromColumn20(std::string_view text) { return std::string(19, ' ') + std::string(text); }

const std::vector<test_support::RedoCase> kCases = {
    {"the amount refused twice by the entry",
     " abc\r1,000\r5000\r12\r",
     " 5000\r12\r",
     {{8, fromColumn20("Total Amount of your loan: $5000")},
      {9, ""},
      {10, fromColumn20("Enter interest rate (EX 13=13%):12")},
      {11, ""},
      {12, fromColumn20("How many years will the loan be for:")},
      {13, ""},
      {14, ""}}},
    {"the amount refused by the entry, by the bounds and by the range, in turns",
     " abc\r2E+9\r$5\r0\r5000\r",
     " 5000\r",
     {{8, fromColumn20("Total Amount of your loan: $5000")},
      {9, ""},
      {10, fromColumn20("Enter interest rate (EX 13=13%):")},
      {11, ""},
      {12, ""}}},
    {"the rate refused, its redo rows running over the years question's row",
     " 5000\r12%x\r12\r3\r",
     " 5000\r12\r3\r",
     {{8, fromColumn20("Total Amount of your loan: $5000")},
      {10, fromColumn20("Enter interest rate (EX 13=13%):12")},
      {11, ""},
      {12, fromColumn20("How many years will the loan be for:3")},
      {13, ""},
      {14, ""}}},
    {"the rate not more than zero, a longer answer, then a shorter good one",
     " 5000\r-100\r12\r",
     " 5000\r12\r",
     {{8, fromColumn20("Total Amount of your loan: $5000")},
      {9, ""},
      {10, fromColumn20("Enter interest rate (EX 13=13%):12")},
      {11, ""},
      {12, fromColumn20("How many years will the loan be for:")},
      {13, ""}}},
    {"the years not more than zero, a longer answer, then a shorter good one",
     " 5000\r12\r-100\r30\r",
     " 5000\r12\r30\r",
     {{8, fromColumn20("Total Amount of your loan: $5000")},
      {10, fromColumn20("Enter interest rate (EX 13=13%):12")},
      {11, ""},
      {12, fromColumn20("How many years will the loan be for:30")},
      {13, ""}},
     20},
};

TEST(RedoScreens, AfterRefusalsTheScreenIsTheOneWithoutThem) {
  test_support::expectRedoScreens(kCases, screenAt,
                                  [](const Frame& shown, int row, const std::string&) {
                                    test_support::expectColours(shown, row, 1, 80, 7, 1);
                                  });
}

}  // namespace
}  // namespace tavrik
