// The option list on the scripted terminal: its explanation box, the end words, the pages of
// nine options under the title frame, and the end after the hundredth option.
#include <gtest/gtest.h>

#include <string>

#include "deal/worksheet.h"
#include "record_checks.h"
#include "tests/support/case_printing.h"
#include "tests/support/deal_entry_keys.h"
#include "tests/support/deal_run.h"

using namespace test_support;

namespace deal {
namespace {

using testing::optionCount;

// These tests type keys into the option list and check what it stores in the record, what it
// leaves on the screen and which frames were recorded along the way. A script that stops short
// ends the run as WaitingForKey, with the console frozen at the question under test; a script that
// ends in an end word gives Returned. Each script starts with the ENTER that leaves the
// explanation, or stops there. Later screens are read from the live console, earlier ones from the
// recorded frames through atDescription and atCost. Every test builds its own DealRun, so no state
// passes from one to another.
void options(console::Console& console, DealRecord& deal) { enterOptionList(console, deal); }
// Running the next screen straight after the list shows where control goes once the list ends by
// itself.
void optionsThenCosts(console::Console& console, DealRecord& deal) {
  enterOptionList(console, deal);
  enterMiscellaneousCosts(console, deal);
}

// The screen at the description question of option `n` (counted from 1): the pause comes first,
// then each option's description and its cost.
const console::Frame& atDescription(const DealRun& run, int n) {
  // Frame 0 is the pause, so option 1 is asked at frame 1 and option 10 at frame 19. This holds
  // only while every cost is accepted the first time, since a question asked again records a
  // further frame and shifts the rest.
  return run.questionFrame(static_cast<std::size_t>(2 * n - 1));
}
// The cost follows its description by one frame: option 9 is described at frame 17 and priced at
// frame 18.
const console::Frame& atCost(const DealRun& run, int n) {
  return run.questionFrame(static_cast<std::size_t>(2 * n));
}

TEST(OptionList, TheExplanationBoxFillsTheScreenWithItsFiveLinesAndThePauseInside) {
  DealRun run;
  // With no keys at all the run stops at the pause itself, so the live frame is the explanation
  // box.
  ASSERT_EQ(run.run("", options), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectExplanationBox(
      screen, {"The following section is for entering the extra cost options",
               "for the purchase vehicle. Enter a short description of the",
               "option, then press the ENTER key, and then enter the cost",
               "of the option. To leave this section enter EXIT at the", "next option prompt."});
  // The rows between the frame and the pause that hold only the two sides; rows 8 to 12 are left
  // out because they carry the text.
  for (int row : {3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19}) {
    EXPECT_EQ(trimmedRow(screen, row), placed({{5, kBoxSide}, {77, kBoxSide}})) << row;
  }
  EXPECT_EQ(
      trimmedRow(screen, 20),
      placed({{5, kBoxSide}, {28, "\u2554" + repeated("\u2550", 25) + "\u2557"}, {77, kBoxSide}}));
  EXPECT_EQ(
      trimmedRow(screen, 22),
      placed({{5, kBoxSide}, {28, "\u255a" + repeated("\u2550", 25) + "\u255d"}, {77, kBoxSide}}));
  // The box and its text in yellow on black, the pause in yellow on red.
  for (int row : {1, 2, 8, 12, 19, 23, 24}) expectColours(screen, row, 1, 80, 14, 0);
  // Row 21 cuts through the pause box, whose 25 inner cells and two sides take columns 28 to 54;
  // the cells on either side must keep the black background.
  expectColours(screen, 21, 5, 27, 14, 0);
  expectColours(screen, 21, 28, 54, 14, 4);
  expectColours(screen, 21, 55, 80, 14, 0);
  EXPECT_EQ(screen.border, 0);
}

TEST(OptionList, OnlyEnterLeavesTheExplanation) {
  DealRun run;
  // The literal is split because a hex escape takes every hex digit that follows, and the E of
  // EXIT would otherwise become part of it.
  ASSERT_EQ(run.run("x \x1b"
                    "EXIT",
                    options),
            RunEnd::WaitingForKey);
  EXPECT_TRUE(test_support::showsEnterPauseBox(run.console.frame()));
  EXPECT_EQ(trimmedRow(run.console, 12),
            placed({{5, kBoxSide}, {8, "next option prompt."}, {77, kBoxSide}}));
}

TEST(OptionList, TheFirstOptionIsAskedOnRowFiveBelowTheTitleFrame) {
  DealRun run;
  ASSERT_EQ(run.run("\r", options), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectFreshPage(screen, "Option List", 35, placed({{3, "Option :"}}));
  EXPECT_EQ(run.console.row(), 5);
  // The prompt's eight characters fill columns 3 to 10, so the answer starts at 11.
  EXPECT_EQ(run.console.column(), 11);
  EXPECT_EQ(run.console.windowTop(), 5);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

// The keys typed at the first description, and the text expected in the slot afterwards.
struct EndWordCase {
  const char* typed;
  const char* stored;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of EndWordCase.
void PrintTo(const EndWordCase& c, std::ostream* out) {
  test_support::printCase(out, c.typed, c.stored);
}

class FirstOptionIsAnEndWord : public ::testing::TestWithParam<EndWordCase> {};

TEST_P(FirstOptionIsAnEndWord, LeavesNoOptionsTheMarkerInSlotOneAndNoCostAsked) {
  DealRun run;
  // The first ENTER leaves the pause and the second ends the description; no key is supplied for a
  // cost.
  ASSERT_EQ(run.run(std::string("\r") + GetParam().typed + "\r", options), RunEnd::Returned);
  EXPECT_EQ(run.deal.options[0].description, GetParam().stored);
  EXPECT_EQ(run.deal.options[0].cost, 0.0F);
  EXPECT_EQ(optionCount(run.deal), 0U);
  EXPECT_EQ(run.deal.options[1].description, "");
  // The pause and the one description question; the cost question never came.
  EXPECT_EQ(run.terminal.questionFrames().size(), 2U);
  EXPECT_EQ(trimmedRow(run.console, 5).find("Cost"), std::string::npos);
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

// Outer blanks and quotes are gone before the word is compared and stored, while its case is kept.
INSTANTIATE_TEST_SUITE_P(Words, FirstOptionIsAnEndWord,
                         ::testing::Values(EndWordCase{"EXIT", "EXIT"}, EndWordCase{"exit", "exit"},
                                           EndWordCase{"  EXIT  ", "EXIT"},
                                           EndWordCase{"\"exit\"", "exit"}));

// Descriptions that must not end the list: mixed-case spellings, a longer word that starts with
// EXIT, and an empty answer.
class OrdinaryOption : public ::testing::TestWithParam<const char*> {};

TEST_P(OrdinaryOption, HasItsCostAskedAtColumnFiftySixOfItsRow) {
  DealRun run;
  ASSERT_EQ(run.run(std::string("\r") + GetParam() + "\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 5),
            placed({{3, std::string("Option :") + GetParam()}, {56, "Cost: $"}}));
  EXPECT_EQ(run.console.row(), 5);
  // The trimmed row hides the blank after the dollar sign; the cursor reveals it, as the prompt
  // ends at column 62 and the answer starts at 64.
  EXPECT_EQ(run.console.column(), 64);
  expectYellowOnBlackFrom(run.console.frame(), 4);
}

TEST_P(OrdinaryOption, IsStoredWithItsCostAndTheListGoesOn) {
  DealRun run;
  ASSERT_EQ(run.run(std::string("\r") + GetParam() + "\r12.5\rexit\r", options), RunEnd::Returned);
  EXPECT_EQ(run.deal.options[0].description, GetParam());
  EXPECT_EQ(run.deal.options[0].cost, 12.5F);
  EXPECT_EQ(run.deal.options[1].description, "exit");
  EXPECT_EQ(run.deal.options[1].cost, 0.0F);
  // The empty description also counts as one option, so counting cannot stop at the first empty
  // slot.
  EXPECT_EQ(optionCount(run.deal), 1U);
  EXPECT_EQ(trimmedRow(run.console, 5),
            placed({{3, std::string("Option :") + GetParam()}, {56, "Cost: $ 12.5"}}));
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{3, "Option :exit"}}));
}

INSTANTIATE_TEST_SUITE_P(Descriptions, OrdinaryOption,
                         ::testing::Values("Exit", "eXit", "EXit", "eXIT", "", "EXITS",
                                           "Air conditioning"));

TEST(OptionList, AnOptionCostCanBeNegativeOrZero) {
  DealRun run;
  // The second ENTER after "Free mats" is an empty cost answer, which is stored as zero.
  ASSERT_EQ(run.run("\rRebate\r-250\rFree mats\r\rEXIT\r", options), RunEnd::Returned);
  EXPECT_EQ(run.deal.options[0].cost, -250.0F);
  EXPECT_EQ(run.deal.options[1].description, "Free mats");
  EXPECT_EQ(run.deal.options[1].cost, 0.0F);
  EXPECT_EQ(optionCount(run.deal), 2U);
}

TEST(OptionList, ACostThatIsNotANumberIsAskedAgainAndNothingIsStoredUntilANumberComes) {
  DealRun run;
  ASSERT_EQ(run.run("\rStripes\r12abc\r", options), RunEnd::WaitingForKey);
  // The description is already in its slot while the cost is still being asked.
  EXPECT_EQ(run.deal.options[0].description, "Stripes");
  EXPECT_EQ(run.deal.options[0].cost, 0.0F);
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :Stripes"}, {56, "Cost: $ 12abc"}}));
  EXPECT_EQ(trimmedRow(run.console, 7), "Redo from start");
  EXPECT_EQ(trimmedRow(run.console, 8), "Cost: $");
}

TEST(OptionList, NineOptionsStandOnRowsFiveToTwentyOneAndTheTenthIsAskedOnAFreshPage) {
  DealRun run;
  ASSERT_EQ(run.run("\r" + numberedOptions(1, 9), options), RunEnd::WaitingForKey);
  // At the ninth cost the whole page is still there.
  const console::Frame& ninthCost = atCost(run, 9);
  // Options take every second row: option 1 is on row 5 and option 8 on row 19. The ninth is
  // checked apart because its cost is not yet typed in this frame.
  for (int n = 1; n <= 8; ++n) {
    const int row = 3 + 2 * n;
    EXPECT_EQ(trimmedRow(ninthCost, row), placed({{3, "Option :Option " + std::to_string(n)},
                                                  {56, "Cost: $ " + std::to_string(n)}}))
        << row;
  }
  EXPECT_EQ(trimmedRow(ninthCost, 21), placed({{3, "Option :Option 9"}, {56, "Cost: $"}}));
  expectEachRowBlank(ninthCost, {4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 24, 25});
  // The tenth on row 5 of the wiped area, the title frame still above it.
  const console::Frame& tenth = run.console.frame();
  expectFreshPage(tenth, "Option List", 35, placed({{3, "Option :"}}));
  EXPECT_EQ(run.console.row(), 5);
  EXPECT_EQ(run.console.column(), 11);
}

TEST(OptionList, TheNineteenthOptionIsAskedOnRowFiveOfTheNextFreshPage) {
  DealRun run;
  ASSERT_EQ(run.run("\r" + numberedOptions(1, 18), options), RunEnd::WaitingForKey);
  const console::Frame& tenth = atDescription(run, 10);
  EXPECT_EQ(trimmedRow(tenth, 5), placed({{3, "Option :"}}));
  expectBlankRows(tenth, 6, 25);
  // The second page starts again at row 5 with option 10, which puts option 18 on row 5 + 2 * 8 =
  // 21.
  const console::Frame& eighteenthCost = atCost(run, 18);
  EXPECT_EQ(trimmedRow(eighteenthCost, 5), placed({{3, "Option :Option 10"}, {56, "Cost: $ 10"}}));
  EXPECT_EQ(trimmedRow(eighteenthCost, 21), placed({{3, "Option :Option 18"}, {56, "Cost: $"}}));
  const console::Frame& nineteenth = run.console.frame();
  expectFreshPage(nineteenth, "Option List", 35, placed({{3, "Option :"}}));
  // Slots count from 0, so option 18 is in slot 17.
  EXPECT_EQ(run.deal.options[17].description, "Option 18");
  EXPECT_EQ(run.deal.options[17].cost, 18.0F);
}

TEST(OptionList, TheEleventhOptionStandsOnRowSevenOfItsPage) {
  DealRun run;
  // Option 11 gets a description but no cost, so the run stops at its cost question.
  ASSERT_EQ(run.run("\r" + numberedOptions(1, 10) + "Option 11\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :Option 10"}, {56, "Cost: $ 10"}}));
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{3, "Option :Option 11"}, {56, "Cost: $"}}));
  EXPECT_EQ(trimmedRow(run.console, 6), "");
}

// The 202 frames expected below are the pause, two questions for each of the 100 options, and the
// first question of the costs screen.
TEST(OptionList, TheHundredthOptionEndsTheListWithoutAnEndWordAndTheCostsScreenFollows) {
  DealRun run;
  ASSERT_EQ(run.run("\r" + numberedOptions(1, 100), optionsThenCosts), RunEnd::WaitingForKey);
  for (std::size_t slot = 0; slot < kOptionSlots; ++slot) {
    EXPECT_EQ(run.deal.options[slot].description, "Option " + std::to_string(slot + 1));
    EXPECT_EQ(run.deal.options[slot].cost, static_cast<float>(slot + 1));
  }
  // No slot is left for an end marker here, so the count has to stop at the end of the array.
  EXPECT_EQ(optionCount(run.deal), 100U);
  // The hundredth came first on the twelfth page.
  const console::Frame& hundredth = atDescription(run, 100);
  // The 99 options before it fill eleven pages of nine, which leaves this page empty below the
  // prompt.
  EXPECT_EQ(trimmedRow(hundredth, 5), placed({{3, "Option :"}}));
  expectBlankRows(hundredth, 6, 25);
  // After its cost, the costs screen, with no message and the whole screen for its window.
  ASSERT_EQ(run.terminal.questionFrames().size(), 202U);
  const console::Frame& screen = run.console.frame();
  expectTitleFrame(screen, "Miscellaneous Costs", 30);
  expectBlankRows(screen, 4, 7);
  EXPECT_EQ(trimmedRow(screen, 8), placed({{16, "Preparation & Destination Charges: $"}}));
  expectBlankRows(screen, 9, 25);
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

}  // namespace
}  // namespace deal
