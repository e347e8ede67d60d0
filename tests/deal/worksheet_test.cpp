// The vehicle and miscellaneous costs screens on the scripted terminal: their title frames, the
// prompts at their places and colours, the re-asked questions and a number answer refused.
#include "deal/worksheet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_printing.h"
#include "tests/support/deal_answers.h"
#include "tests/support/deal_run.h"

using namespace test_support;

namespace deal {
namespace {

// Handed to DealRun::run by the Vehicle Description tests, each of which starts at the model year.
void vehicle(console::Console& console, DealRecord& deal) {
  enterVehicleDescription(console, deal);
}
// The same for the Miscellaneous Costs tests, which start at the first amount.
void costs(console::Console& console, DealRecord& deal) { enterMiscellaneousCosts(console, deal); }

// Answers everything before the new-or-used question, so a test that adds one more answer is
// testing that question and one that adds two reaches the end of the screen.
const std::string kSevenAnswers =
    answers({"1990", "Ford", "Mustang", "Coupe", "Red", "Black leather", "T-top"});

// --- Vehicle Description ---

TEST(VehicleDescription, ThePromptsStandAtColumnTwentyEightOnEveryOtherRowBelowTheTitleFrame) {
  DealRun run;
  // Eight answers for nine questions, so the run stops at the base price with all the prompts in
  // view.
  ASSERT_EQ(run.run(kSevenAnswers + "N\r", vehicle), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectTitleFrame(screen, "Vehicle Description", 30);
  // Question n, counted from 0, stands on row 5 + 2n, which puts the ninth on row 21.
  EXPECT_EQ(trimmedRow(screen, 5), placed({{28, "Model year: 1990"}}));
  EXPECT_EQ(trimmedRow(screen, 7), placed({{28, "Make: Ford"}}));
  EXPECT_EQ(trimmedRow(screen, 9), placed({{28, "Model: Mustang"}}));
  EXPECT_EQ(trimmedRow(screen, 11), placed({{28, "Body style: Coupe"}}));
  EXPECT_EQ(trimmedRow(screen, 13), placed({{28, "Ext. color: Red"}}));
  EXPECT_EQ(trimmedRow(screen, 15), placed({{28, "Int. color/trim: Black leather"}}));
  EXPECT_EQ(trimmedRow(screen, 17), placed({{28, "Top: T-top"}}));
  EXPECT_EQ(trimmedRow(screen, 19), placed({{28, "[N]ew or [U]sed: N"}}));
  EXPECT_EQ(trimmedRow(screen, 21), placed({{28, "Base price: $"}}));
  expectEachRowBlank(screen, {4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 24, 25});
  expectYellowOnBlackFrom(screen, 4);
  EXPECT_EQ(run.console.row(), 21);
  // "Base price: $" fills columns 28 to 40 and the amount follows the dollar sign directly, with
  // no blank between.
  EXPECT_EQ(run.console.column(), 41);
}

TEST(VehicleDescription, TheFirstQuestionIsAskedOnAFreshScreen) {
  DealRun run;
  ASSERT_EQ(run.run("", vehicle), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectFreshPage(screen, "Vehicle Description", 30, placed({{28, "Model year:"}}));
  // "Model year:" ends at column 38 and is followed by a blank, so the answer starts at 40.
  EXPECT_EQ(run.console.column(), 40);
}

TEST(VehicleDescription, EveryAnswerIsStoredAsTyped) {
  DealRun run;
  ASSERT_EQ(run.run(kSevenAnswers + "u\r12500.50\r", vehicle), RunEnd::Returned);
  EXPECT_EQ(run.deal.modelYear, 1990.0F);
  EXPECT_EQ(run.deal.make, "Ford");
  EXPECT_EQ(run.deal.model, "Mustang");
  EXPECT_EQ(run.deal.bodyStyle, "Coupe");
  EXPECT_EQ(run.deal.exteriorColor, "Red");
  EXPECT_EQ(run.deal.interiorColorTrim, "Black leather");
  EXPECT_EQ(run.deal.top, "T-top");
  EXPECT_EQ(run.deal.newUsedAnswer, "u");
  // The record keeps two forms of this answer: the text as typed, and the word "New" or "Used"
  // worked out from it.
  EXPECT_EQ(run.deal.newOrUsed, "Used");
  // A float holds 12500.5 exactly, so no tolerance is needed.
  EXPECT_EQ(run.deal.basePrice, 12500.5F);
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
}

TEST(VehicleDescription, EmptyAnswersAndNegativePricesAreStored) {
  DealRun run;
  // Seven empty answers, then "n" and a negative price. An empty answer to a number question is
  // taken as 0 and not refused, and no lower limit is put on the price.
  ASSERT_EQ(run.run("\r\r\r\r\r\r\rn\r-5\r", vehicle), RunEnd::Returned);
  EXPECT_EQ(run.deal.modelYear, 0.0F);
  EXPECT_EQ(run.deal.make, "");
  EXPECT_EQ(run.deal.top, "");
  EXPECT_EQ(run.deal.newOrUsed, "New");
  EXPECT_EQ(run.deal.basePrice, -5.0F);
}

// The stored text can differ from the typed one, since leading blanks are dropped, and the meaning
// is the full word derived from its first character.
struct NewOrUsedCase {
  const char* typed;
  const char* stored;
  const char* meaning;
};
void PrintTo(const NewOrUsedCase& c, std::ostream* out) {
  test_support::printCase(out, c.typed, c.stored, c.meaning);
}

class NewOrUsedTaken : public ::testing::TestWithParam<NewOrUsedCase> {};

TEST_P(NewOrUsedTaken, TheFirstCharacterDecidesAndTheBasePriceFollows) {
  DealRun run;
  // Reaching the base price is the proof that the answer was accepted. A refused one would leave
  // the run waiting on row 19.
  ASSERT_EQ(run.run(kSevenAnswers + GetParam().typed + "\r", vehicle), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.newUsedAnswer, GetParam().stored);
  EXPECT_EQ(run.deal.newOrUsed, GetParam().meaning);
  EXPECT_EQ(trimmedRow(run.console, 21), placed({{28, "Base price: $"}}));
}

// Only the first character is looked at, in either case, so "nearly new" means New and "used car"
// means Used. The leading blanks of "  new" are gone before that character is read.
INSTANTIATE_TEST_SUITE_P(Answers, NewOrUsedTaken,
                         ::testing::Values(NewOrUsedCase{"N", "N", "New"},
                                           NewOrUsedCase{"n", "n", "New"},
                                           NewOrUsedCase{"nearly new", "nearly new", "New"},
                                           NewOrUsedCase{"  new", "new", "New"},
                                           NewOrUsedCase{"U", "U", "Used"},
                                           NewOrUsedCase{"u", "u", "Used"},
                                           NewOrUsedCase{"used car", "used car", "Used"}));

class NewOrUsedRefused : public ::testing::TestWithParam<const char*> {};

// Unlike a refused number, a refused letter prints no message and moves nothing: the row is
// cleared and the same prompt waits again.
TEST_P(NewOrUsedRefused, IsWipedAndAskedAgainAtTheSamePlaceWithoutAMessage) {
  DealRun run;
  ASSERT_EQ(run.run(kSevenAnswers + GetParam() + "\r", vehicle), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  EXPECT_EQ(trimmedRow(screen, 19), placed({{28, "[N]ew or [U]sed:"}}));
  // A long answer spills over. The 65-character case starts at column 45, has room for 36
  // characters on its row and puts the other 29 on row 20, so wiping row 19 alone would leave text
  // behind.
  expectBlankRows(screen, 20, 25);
  EXPECT_EQ(run.console.row(), 19);
  EXPECT_EQ(run.console.column(), 45);
  // Both fields stay empty, so a refused answer never reaches the record.
  EXPECT_EQ(run.deal.newUsedAnswer, "");
  EXPECT_EQ(run.deal.newOrUsed, "");
}

// Quotes keep the blank in " new", so its first character is a blank and the answer is refused,
// although "  new" without quotes is taken. An empty answer has no first character and is refused
// as well.
INSTANTIATE_TEST_SUITE_P(
    Answers, NewOrUsedRefused,
    ::testing::Values("x", "", "   ", "1", "Yes", "\"\"", "\" new\"",
                      "a long answer that runs past the end of its row and onto the next"));

TEST(VehicleDescription, NewOrUsedAskedUntilUsedComesGivesUsedAndKeepsTheAnswerAsTyped) {
  DealRun run;
  ASSERT_EQ(run.run(kSevenAnswers + "x\r\rused\r", vehicle), RunEnd::WaitingForKey);
  // The question at its first asking, after "x", after the empty answer, then the base price.
  ASSERT_EQ(run.terminal.questionFrames().size(), 11U);
  // Positions 0 to 6 are the seven earlier questions, 7 to 9 the three askings of this one and 10
  // the base price, which makes the 11 frames. Each asking must look like the first, with no trace
  // of the answer before it.
  for (std::size_t asked : {7U, 8U, 9U}) {
    EXPECT_EQ(trimmedRow(run.questionFrame(asked), 19), placed({{28, "[N]ew or [U]sed:"}}))
        << asked;
    expectBlankRows(run.questionFrame(asked), 20, 25);
  }
  EXPECT_EQ(trimmedRow(run.console, 19), placed({{28, "[N]ew or [U]sed: used"}}));
  EXPECT_EQ(trimmedRow(run.console, 20), "");
  EXPECT_EQ(trimmedRow(run.console, 21), placed({{28, "Base price: $"}}));
  EXPECT_EQ(run.deal.newOrUsed, "Used");
  EXPECT_EQ(run.deal.newUsedAnswer, "used");
}

// --- a number answer that is not a number ---

TEST(VehicleDescription, ANumberAnsweredTwelveAbcShowsRedoFromStartAndStoresNothing) {
  DealRun run;
  ASSERT_EQ(run.run("12abc\r", vehicle), RunEnd::WaitingForKey);
  // The refused answer stays in view while the question is open, and the message and the repeated
  // prompt are written below it.
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{28, "Model year: 12abc"}}));
  EXPECT_EQ(trimmedRow(run.console, 6), "");
  EXPECT_EQ(trimmedRow(run.console, 7), "Redo from start");
  EXPECT_EQ(trimmedRow(run.console, 8), "Model year:");
  EXPECT_EQ(run.console.row(), 8);
  // The repeated prompt starts at column 1 and not at 28: eleven characters and a blank put the
  // cursor at 13.
  EXPECT_EQ(run.console.column(), 13);
  EXPECT_EQ(run.deal.modelYear, 0.0F);
}

TEST(VehicleDescription, TheRefusedNumberIsAskedAgainUntilANumberComes) {
  DealRun run;
  // "$1990" is refused as well, so a dollar sign is not accepted in front of a number. The year is
  // asked three times before "Ford" goes to the next question.
  ASSERT_EQ(run.run("12abc\r$1990\r1990\rFord\r", vehicle), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.modelYear, 1990.0F);
  EXPECT_EQ(run.deal.make, "Ford");
  // Once 1990 is taken the refused answers and their redo rows are gone: the year stands at
  // its own place and the next questions meet blank rows.
  EXPECT_EQ(trimmedRow(run.console, 5), placed({{28, "Model year: 1990"}}));
  EXPECT_EQ(trimmedRow(run.console, 6), "");
  EXPECT_EQ(trimmedRow(run.console, 7), placed({{28, "Make: Ford"}}));
  EXPECT_EQ(trimmedRow(run.console, 8), "");
  EXPECT_EQ(trimmedRow(run.console, 9), placed({{28, "Model:"}}));
  expectBlankRows(run.console.frame(), 10, 25);
}

// --- Miscellaneous Costs ---

TEST(MiscellaneousCosts, TheAmountsAtColumnSixteenAndTheFeesQuestionAtColumnEight) {
  DealRun run;
  // Three amounts for four questions, so the run stops at the fees question with its answer still
  // open.
  ASSERT_EQ(run.run("500\r100\r50\r", costs), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectTitleFrame(screen, "Miscellaneous Costs", 30);
  EXPECT_EQ(trimmedRow(screen, 8), placed({{16, "Preparation & Destination Charges: $500"}}));
  EXPECT_EQ(trimmedRow(screen, 10), placed({{16, "Registration fees: $100"}}));
  EXPECT_EQ(trimmedRow(screen, 12), placed({{16, "Documents fees: $50"}}));
  EXPECT_EQ(trimmedRow(screen, 14),
            placed({{8, "Include Registration & Document fees in loan calculation (Y/N):"}}));
  expectEachRowBlank(screen, {4, 5, 6, 7, 9, 11, 13});
  expectBlankRows(screen, 15, 25);
  expectYellowOnBlackFrom(screen, 4);
  // The prompt is 63 characters long and fills columns 8 to 70. After one blank the answer starts
  // at 72, which leaves nine columns on the row.
  EXPECT_EQ(run.console.column(), 72);
  EXPECT_EQ(run.deal.prepAndDestination, 500.0F);
  EXPECT_EQ(run.deal.registrationFees, 100.0F);
  EXPECT_EQ(run.deal.documentsFees, 50.0F);
}

// The costs screen's answers: amounts of 1, 2 and 3, then `includeFees` at the fees question.
TypedAnswers costsWith(const char* includeFees) {
  // The answers are made from a filled record by costTyped, so the tests below need not spell out
  // the order of the questions. The text for the fees question goes in unchecked, which lets the
  // same helper supply refused answers.
  DealRecord deal;
  deal.prepAndDestination = 1.0F;
  deal.registrationFees = 2.0F;
  deal.documentsFees = 3.0F;
  deal.includeFeesAnswer = includeFees;
  return costTyped(deal);
}

class FeesTaken : public ::testing::TestWithParam<const char*> {};

TEST_P(FeesTaken, OneOfTheFourLettersIsStoredAsTypedAndEndsTheScreen) {
  DealRun run;
  // The accepted letter is the last answer of the screen, so the function returns without waiting
  // for another key.
  ASSERT_EQ(run.run(answers(costsWith(GetParam())), costs), RunEnd::Returned);
  EXPECT_EQ(run.deal.includeFeesAnswer, GetParam());
  EXPECT_EQ(trimmedRow(run.console, 14),
            placed({{8, "Include Registration & Document fees in loan calculation (Y/N): "},
                    {72, GetParam()}}));
  // The text window is back to the full screen, so the title frame's limits do not carry over to
  // whatever is shown next.
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

INSTANTIATE_TEST_SUITE_P(Letters, FeesTaken, ::testing::Values("Y", "y", "N", "n"));

class FeesRefused : public ::testing::TestWithParam<const char*> {};

// The script ends with the refused answer, so the run must be waiting at the same question again,
// with the prompt cleared and nothing stored.
TEST_P(FeesRefused, IsWipedAndAskedAgainUntilOneOfTheFourLetters) {
  DealRun run;
  ASSERT_EQ(run.run(answers(costsWith(GetParam())), costs), RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 14),
            placed({{8, "Include Registration & Document fees in loan calculation (Y/N):"}}));
  // The longest case has 31 characters, of which nine fit on row 14, so the other 22 run on to row
  // 15 and have to be wiped too.
  expectBlankRows(run.console.frame(), 15, 25);
  EXPECT_EQ(run.console.row(), 14);
  EXPECT_EQ(run.console.column(), 72);
  EXPECT_EQ(run.deal.includeFeesAnswer, "");
}

// The whole answer has to be one of the four letters. "yes" and "Yy" fail although they begin with
// the right one, unlike the new-or-used question, and the quoted "Y " fails because its blank is
// kept.
INSTANTIATE_TEST_SUITE_P(Answers, FeesRefused,
                         ::testing::Values("yes", "YES", "Yes", "Yy", "no", "", "1", "x", "\"Y \"",
                                           "yes put them in the loan please"));

TEST(MiscellaneousCosts, TheFeesQuestionAnsweredYesIsAskedAgainAndYIsStoredAsY) {
  DealRun run;
  const TypedAnswers taken = costsWith("y");
  // The fees answer is the last one, at index size - 1. The refused "yes" is typed ahead of it, so
  // "y" answers the second asking.
  ASSERT_EQ(run.run(answers(withRefused(taken, taken.size() - 1, "yes")), costs), RunEnd::Returned);
  // Every question once, the fees question a second time.
  ASSERT_EQ(run.terminal.questionFrames().size(), taken.size() + 1);
  // Positions count from 0: with four answers the fees question is first asked at 3 and again at
  // 4, which is the size of the list.
  EXPECT_EQ(trimmedRow(run.questionFrame(taken.size()), 14),
            placed({{8, "Include Registration & Document fees in loan calculation (Y/N):"}}));
  EXPECT_EQ(run.deal.includeFeesAnswer, "y");
}

}  // namespace
}  // namespace deal
