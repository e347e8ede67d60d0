// Long answers on the worksheet's screens: the line editor lets them run on while typed; once a
// text answer is taken the screen shows it within its room and gives back whatever it ran over,
// while the record keeps the whole answer.
#include "deal/answer_room.h"

#include <gtest/gtest.h>

#include <string>

#include "deal/worksheet.h"
#include "tests/support/deal_entry_keys.h"
#include "tests/support/deal_run.h"

using namespace test_support;

namespace deal {
namespace {

// These three wrappers give the entry screens one signature, so DealRun::run can feed scripted
// keys to whichever a test names. The tests expect WaitingForKey: the keys run out while the entry
// still asks, and the screen is examined at that moment.
void options(console::Console& console, DealRecord& deal) { enterOptionList(console, deal); }
void vehicle(console::Console& console, DealRecord& deal) {
  enterVehicleDescription(console, deal);
}
void tradeIn(console::Console& console, DealRecord& deal) { enterTradeIn(console, deal); }

// Repeating digits make the cut readable: a shown text ending in 4 after four full tens is 45
// characters long.
const std::string kSixty = repeated("0123456789", 6);

TEST(LongAnswers, ASixtyCharacterOptionEndsBeforeTheCostColumnAndIsStoredWhole) {
  DealRun run;
  // The first Enter gets past what comes before the first option; only the text after it lands in
  // options[0].
  ASSERT_EQ(run.run("\r" + kSixty + "\r", options), RunEnd::WaitingForKey);
  // "Option :" takes columns 3 to 10, so the answer has columns 11 to 55, 45 characters, before
  // "Cost: $" at 56.
  EXPECT_EQ(
      trimmedRow(run.console, 5),
      placed({{3, "Option :012345678901234567890123456789012345678901234"}, {56, "Cost: $"}}));
  EXPECT_EQ(run.deal.options[0].description, kSixty);
  // "Cost: $" ends at column 62 and a blank follows, so the amount is typed from column 64.
  EXPECT_EQ(run.console.column(), 64);
}

TEST(LongAnswers, WhileTypedTheOptionRunsOnOverTheCostColumn) {
  DealRun run;
  ASSERT_EQ(run.run("\r" + kSixty, options), RunEnd::WaitingForKey);
  // Sixty characters from column 11 reach column 70, right across the place of the cost question,
  // which is not asked until the option is taken.
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :" + kSixty}}));
}

TEST(LongAnswers, TheCostOfALongOptionIsShownAfterTheCutDescription) {
  DealRun run;
  ASSERT_EQ(run.run("\r" + kSixty + "\r250\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(
      trimmedRow(run.console, 5),
      placed({{3, "Option :012345678901234567890123456789012345678901234"}, {56, "Cost: $ 250"}}));
  // Options stand two rows apart, so the second is asked on row 7 and the ninth on row 21.
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{3, "Option :"}}));
  EXPECT_EQ(run.deal.options[0].cost, 250.0F);
}

TEST(LongAnswers, AnOptionThatWrappedOntoTheNextRowLeavesNothingThere) {
  const std::string hundred = repeated("abcdefghij", 10);
  DealRun run;
  // This run stops before Enter to prove that the text really wraps; without it, the blank rows
  // checked below could also mean that nothing was ever written there.
  ASSERT_EQ(run.run("\r" + hundred, options), RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 6), repeated("abcdefghij", 3));  // 70 on row 5, 30 on row 6
  DealRun taken;
  ASSERT_EQ(taken.run("\r" + hundred + "\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(
      trimmedRow(taken.console, 5),
      placed({{3, "Option :abcdefghijabcdefghijabcdefghijabcdefghijabcde"}, {56, "Cost: $"}}));
  expectBlankRows(taken.console.frame(), 6, 25);
  EXPECT_EQ(taken.deal.options[0].description, hundred);
}

TEST(LongAnswers, ALongestOptionOnRowTwentyOneIsStoredWholeAndLeavesTheRowsBelowBlank) {
  const std::string keys = "\r" + numberedOptions(1, 8);
  // 255 characters with a different last one, so a record that lost its end would not compare
  // equal. From column 11, 70 fit on row 21 and 185 run on below.
  const std::string longest = repeated("x", 254) + "y";
  DealRun run;
  ASSERT_EQ(run.run(keys + longest + "\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.options[8].description, longest);
  EXPECT_EQ(trimmedRow(run.console, 21),
            placed({{3, "Option :" + repeated("x", 45)}, {56, "Cost: $"}}));
  expectBlankRows(run.console.frame(), 22, 25);
  // The option above must still be on its own row: giving back the rows below must not leave the
  // list moved.
  EXPECT_EQ(trimmedRow(run.console, 19), placed({{3, "Option :Option 8"}, {56, "Cost: $ 8"}}));
}

TEST(LongAnswers, AVehicleAnswerThatWrappedLeavesTheNextQuestionsRowClean) {
  const std::string make = repeated("Make", 20);  // 80 characters from column 34
  DealRun run;
  ASSERT_EQ(run.run("1990\r" + make + "\r", vehicle), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.make, make);
  // Nothing stands to the right of this question, so the room runs to the last column: 34 to 80,
  // 47 characters. The other 33 had wrapped onto row 8.
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{28, "Make: " + make.substr(0, 47)}}));
  EXPECT_EQ(trimmedRow(run.console, 8), "");
  EXPECT_EQ(trimmedRow(run.console, 9), placed({{28, "Model:"}}));
}

TEST(LongAnswers, PurchasedFromWhenEndsBeforeThePowerEquipmentColumnAndIsStoredWhole) {
  // The comma means the answer has to be typed in quotes. With them it is 55 characters, which
  // from column 26 reach exactly to column 80.
  const std::string purchased = "Smith Motors of Springfield, bought new in March 1985";
  DealRun run;
  // The "y" and eight blank answers take the right column from row 8 through row 16, leaving its
  // tenth question, RWD, waiting on row 17 beside the long answer.
  const std::string keys = answers({"Y"}) + tradeInformationKeys("\"" + purchased + "\"") +
                           answers({"y"}) + blankAnswers(8);
  ASSERT_EQ(run.run(keys, tradeIn), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.tradePurchasedFromWhen, purchased);
  // The shown part has no quotes and fills columns 26 to 59, 34 characters, up to the right column
  // at 60.
  EXPECT_EQ(
      trimmedRow(run.console, 17),
      placed({{5, "Purchased from/When: Smith Motors of Springfield, bough"}, {60, "RWD (Y/N):"}}));
  EXPECT_EQ(trimmedRow(run.console, 18), placed({{5, "Balance owed: $1500"}}));
}

TEST(LongAnswers, APowerEquipmentAnswerThatWrappedGivesBackTheLeftColumn) {
  const std::string answer = "yes and the pump is new";  // 23 characters from column 70
  const std::string keys = answers({"Y"}) + tradeInformationKeys("Dealer") + answer;
  DealRun typing;
  ASSERT_EQ(typing.run(keys, tradeIn), RunEnd::WaitingForKey);
  // Eleven characters fit in columns 70 to 80; the other twelve cover columns 1 to 12 of row 9,
  // just up to the "350 V8" at column 13.
  EXPECT_EQ(trimmedRow(typing.console, 9), " pump is new350 V8");  // the tail covers "Engine: "
  DealRun run;
  ASSERT_EQ(run.run(keys + "\r", tradeIn), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.powerEquipment[0], answer);
  EXPECT_EQ(trimmedRow(run.console, 8),
            placed({{5, "Body style: Wagon"}, {60, "PS (Y/N): yes and the"}}));
  EXPECT_EQ(trimmedRow(run.console, 9), placed({{5, "Engine: 350 V8"}, {60, "PB (Y/N):"}}));
  // Putting the left column back must not carry the cursor away: it waits right after "PB (Y/N):
  // ", where the next answer goes.
  EXPECT_EQ(run.console.row(), 9);
  EXPECT_EQ(run.console.column(), 70);
}

TEST(LongAnswers, AnAnswerWithinItsRoomIsShownExactlyAsTheEntryShowedIt) {
  DealRun run;
  // The blanks around the word are dropped from the record, but the two leading ones stay on the
  // screen because an answer that fits is not laid out anew.
  ASSERT_EQ(run.run("\r  Stripes  \r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.options[0].description, "Stripes");
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :  Stripes"}, {56, "Cost: $"}}));
}

TEST(LongAnswers, ATextRefusedByTheEntryShowsRedoFromStartUntilItIsTaken) {
  DealRun run;
  // An unquoted comma splits the line into two items where one is asked for, so the entry refuses
  // it and asks again further down, from column 1.
  ASSERT_EQ(run.run("\rSmith, John\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :Smith, John"}}));
  EXPECT_EQ(trimmedRow(run.console, 6), "");
  EXPECT_EQ(trimmedRow(run.console, 7), "Redo from start");
  EXPECT_EQ(trimmedRow(run.console, 8), "Option :");
  EXPECT_EQ(run.deal.options[0].description, "");
}

TEST(LongAnswers, OnceTakenTheTextStandsAtItsPlaceAndTheRedoRowsAreGone) {
  DealRun run;
  // Inside quotes the comma belongs to the text. The record gets it without the quotes, while the
  // screen keeps them as typed.
  ASSERT_EQ(run.run("\rSmith, John\r\"Smith, John\"\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.options[0].description, "Smith, John");
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{3, "Option :\"Smith, John\""}, {56, "Cost: $"}}));
  expectBlankRows(run.console.frame(), 6, 25);
}

// On row 21 each refused answer's "Redo from start" and the question asked again below it run
// down to the bottom of the list area and scroll it; once an answer is taken, the question
// stands whole at its place with the answer, and the rows below are as they were.
TEST(LongAnswers, RefusedAnswersThatScrolledTheListLeaveTheQuestionWholeOnceOneIsTaken) {
  const std::string keys = "\r" + numberedOptions(1, 8);
  DealRun run;
  ASSERT_EQ(run.run(keys + "a,b\ra,b\ra,b\ra,b\rMats\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.options[8].description, "Mats");
  EXPECT_EQ(trimmedRow(run.console, 19), placed({{3, "Option :Option 8"}, {56, "Cost: $ 8"}}));
  EXPECT_EQ(trimmedRow(run.console, 21), placed({{3, "Option :Mats"}, {56, "Cost: $"}}));
  expectBlankRows(run.console.frame(), 22, 25);
  // All 80 columns are checked, since a row brought back after scrolling could have the right text
  // in the wrong colours.
  test_support::expectColours(run.console.frame(), 21, 1, 80, 14, 0);
}

TEST(LongAnswers, ANumberAnswerIsLeftAsTheEntryShowedIt) {
  DealRun run;
  // Blanks within a number do not end it, so this is 1e18. Its 25 characters start at column 64:
  // 17 fit on row 5 and 8 wrap, and they stay there because only text answers are kept to a room.
  ASSERT_EQ(run.run("\rStripes\r1 000 000 000 000 000 000\r", options), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.options[0].cost, 1e18F);
  EXPECT_EQ(trimmedRow(run.console, 5),
            placed({{3, "Option :Stripes"}, {56, "Cost: $ 1 000 000 000 000"}}));
  EXPECT_EQ(trimmedRow(run.console, 6), " 000 000");
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{3, "Option :"}}));
}

// On a console of its own: cells of other colours that a long answer ran over come back in
// their colours, and the current colours stay.
TEST(AnswerRoom, CellsOutsideTheRoomComeBackInTheirOwnColours) {
  test_support::ScriptedTerminal terminal;
  console::Console console{terminal};
  // "Kept" gets colours unlike the current ones, so a restore that wrote it back in the current
  // colours would show.
  console.setColours(15, 1);
  console.placeCursor(6, 1);
  console.writeText("Kept");
  console.setColours(14, 0);
  std::string answer;
  terminal.type("abcdefghijklmnop\r");
  // The answer starts at column 73 and its room ends with column 78, so six characters stay. While
  // typed, eight fit up to column 80 and "ijklmnop" runs over "Kept" on row 6.
  askWithinRoom(console, console::Question{5, 70, "Q: ", &answer}, 78);
  EXPECT_EQ(answer, "abcdefghijklmnop");
  EXPECT_EQ(trimmedRow(console, 5), placed({{70, "Q: abcdef"}}));
  EXPECT_EQ(trimmedRow(console, 6), "Kept");
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(console.cell(6, column).foreground, 15);
    EXPECT_EQ(console.cell(6, column).background, 1);
  }
  EXPECT_EQ(console.cell(5, 73).foreground, 14);
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 0);
}

// A text question without a field keeps no answer: the answer is shown within its room and
// what it ran over comes back, as for any other text question.
TEST(AnswerRoom, ATextQuestionWithoutAFieldKeepsNoAnswerAndKeepsToItsRoom) {
  test_support::ScriptedTerminal terminal;
  console::Console console{terminal};
  console.placeCursor(6, 1);
  console.writeText("Kept");
  terminal.type("abcdefghijklmnop\r");
  // The cast says which kind of field is missing: a bare nullptr would not tell a text question
  // from one of another type.
  askWithinRoom(console, console::Question{5, 70, "Q: ", static_cast<std::string*>(nullptr)}, 78);
  EXPECT_EQ(trimmedRow(console, 5), placed({{70, "Q: abcdef"}}));
  EXPECT_EQ(trimmedRow(console, 6), "Kept");
  // The cursor ends at the start of the row below the question, although the answer had wrapped
  // onto that row.
  EXPECT_EQ(console.row(), 6);
  EXPECT_EQ(console.column(), 1);
}

}  // namespace
}  // namespace deal
