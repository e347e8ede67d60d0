// The trade-in road on the scripted terminal: the question that skips it, the Trade Information
// screen and its Power Equipment column, the equipment list after its explanation, and the
// appraiser and allowance screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deal/worksheet.h"
#include "record_checks.h"
#include "tests/support/case_printing.h"
#include "tests/support/deal_entry_keys.h"
#include "tests/support/deal_run.h"

using namespace test_support;

namespace deal {
namespace {

using testing::equipmentCount;

// The function every test in this group hands to DealRun::run. Because it starts at the yes/no
// question, each key script has to answer its way down to the screen it wants to examine.
void tradeIn(console::Console& console, DealRecord& deal) { enterTradeIn(console, deal); }

// Sixteen answers, model year to A.C.V. After "Y" they leave the road waiting at the first power
// question, so a change in their number shifts every later position.
const std::string kTradeInformation = tradeInformationKeys();
// Ten answers, one for each power question, in the order asked. They mix single letters, whole
// words, an empty answer and a digit so that storing as typed and counting as present can be told
// apart.
const std::string kPowerAnswers = answers({"y", "Y", "yes", "", "1", "N", "n", "YES", "no", "Yes"});

// The screens at the questions, in order: the trade-in question, the sixteen questions of the
// Trade Information screen, the ten of its Power Equipment column, the explanation's pause, then
// the items and the appraiser screen.
constexpr std::size_t kAtAcv = 16;
// Positions count from 0, the trade-in question, so the sixteen Trade Information questions take 1
// to 16 and this is the next one. A run waiting at position n has recorded n + 1 frames, which is
// why the size checks add 1.
constexpr std::size_t kAtPs = 17;
// The tenth and last power question: 17 + 9 = 26.
constexpr std::size_t kAtRwd = 26;
// The pause after the explanation is counted as a question although it wants no answer, so it
// takes a position of its own.
constexpr std::size_t kAtExplanation = 27;
constexpr std::size_t kAtFirstItem = 28;

// Leaves the road at the explanation's pause, not at the equipment list. Callers that want the
// list add one more "\r" to get past the pause before they type the first item.
std::string throughPowerEquipment(const char* tradeAnswer = "Y") {
  return answers({tradeAnswer}) + kTradeInformation + kPowerAnswers;
}

// With no keys at all the run stops at the first question, so the screen is seen before any answer
// is echoed.
TEST(TradeIn, TheQuestionStandsOnRowTwelveOfAScreenWithoutTitleFrame) {
  DealRun run;
  ASSERT_EQ(run.run("", tradeIn), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectBlankRows(screen, 1, 11);
  EXPECT_EQ(trimmedRow(screen, 12), placed({{25, "Is a Trade-In being used Y/N:"}}));
  expectBlankRows(screen, 13, 25);
  expectYellowOnBlackFrom(screen, 1);
  EXPECT_EQ(run.console.row(), 12);
  // The prompt is 29 characters long and fills columns 25 to 53. One blank follows at 54, so the
  // answer begins at 55. That blank does not show in the row check, which compares the row
  // trimmed.
  EXPECT_EQ(run.console.column(), 55);
}

// The two fields differ where reading the answer changes it: leading blanks are dropped, and
// quotes are removed while the blanks inside them stay.
struct TradeInCase {
  const char* typed;
  const char* stored;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const TradeInCase& c, std::ostream* out) {
  test_support::printCase(out, c.typed, c.stored);
}

class NoTradeIn : public ::testing::TestWithParam<TradeInCase> {};

TEST_P(NoTradeIn, SkipsEveryTradeInScreenWithBalanceOwedAndAllowanceZero) {
  DealRun run;
  // Starting from a value other than 0 makes a reset distinguishable from a field that was never
  // touched.
  run.deal.tradeBalanceOwed = 750.0F;  // set to 0 on this road, whatever it held
  ASSERT_EQ(run.run(std::string(GetParam().typed) + "\r", tradeIn), RunEnd::Returned);
  EXPECT_EQ(run.deal.tradeInAnswer, GetParam().stored);
  testing::expectTradeInCleared(run.deal);
  // One frame means that nothing else was asked before the road returned.
  EXPECT_EQ(run.terminal.questionFrames().size(), 1U);
  EXPECT_EQ(trimmedRow(run.console, 12),
            placed({{25, std::string("Is a Trade-In being used Y/N: ") + GetParam().typed}}));
  expectBlankRows(run.console.frame(), 1, 3);
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

// The third case shows that leading blanks go before the answer is compared, so "  n" still means
// no trade-in.
INSTANTIATE_TEST_SUITE_P(Answers, NoTradeIn,
                         ::testing::Values(TradeInCase{"N", "N"}, TradeInCase{"n", "n"},
                                           TradeInCase{"  n", "n"}));

class TradeInUsed : public ::testing::TestWithParam<TradeInCase> {};

// Waiting for a key, instead of returning, is the sign that the answer was taken as a trade-in.
TEST_P(TradeInUsed, LeadsToTheTradeInformationScreen) {
  DealRun run;
  ASSERT_EQ(run.run(std::string(GetParam().typed) + "\r", tradeIn), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.tradeInAnswer, GetParam().stored);
  const console::Frame& screen = run.console.frame();
  expectFreshPage(screen, "Trade Information", 29, placed({{5, "Model year:"}}));
  EXPECT_EQ(run.console.column(), 17);
}

// The whole answer must be the single letter N or n to skip the road. "no", "nope" and even an
// empty answer therefore lead on, and the quoted "n " does too, because its trailing blank is kept
// and makes it two characters.
INSTANTIATE_TEST_SUITE_P(Answers, TradeInUsed,
                         ::testing::Values(TradeInCase{"no", "no"}, TradeInCase{"NO", "NO"},
                                           TradeInCase{"Y", "Y"}, TradeInCase{"y", "y"},
                                           TradeInCase{"", ""}, TradeInCase{"\"n \"", "n "},
                                           TradeInCase{"nope", "nope"}));

TEST(TradeIn, TheTradeInformationScreenAsksSixteenQuestionsAtColumnFiveOneRowEach) {
  DealRun run;
  ASSERT_EQ(run.run(answers({"Y"}) + kTradeInformation, tradeIn), RunEnd::WaitingForKey);
  // A question's frame is taken before its answer is typed. The fifteen earlier answers are
  // therefore on the screen while the A.C.V. prompt still ends at its dollar sign, although the
  // script has already gone one question further.
  const console::Frame& screen = run.questionFrame(kAtAcv);
  expectTitleFrame(screen, "Trade Information", 29);
  EXPECT_EQ(trimmedRow(screen, 4), "");
  // Row 4 stays empty and question n stands on row n + 4, so the first is on row 5 and the
  // sixteenth on row 20.
  EXPECT_EQ(trimmedRow(screen, 5), placed({{5, "Model year: 1985"}}));
  EXPECT_EQ(trimmedRow(screen, 6), placed({{5, "Make: Chevrolet"}}));
  EXPECT_EQ(trimmedRow(screen, 7), placed({{5, "Model: Caprice"}}));
  EXPECT_EQ(trimmedRow(screen, 8), placed({{5, "Body style: Wagon"}}));
  EXPECT_EQ(trimmedRow(screen, 9), placed({{5, "Engine: 350 V8"}}));
  EXPECT_EQ(trimmedRow(screen, 10), placed({{5, "Transmission: Automatic"}}));
  EXPECT_EQ(trimmedRow(screen, 11), placed({{5, "Top: Hard"}}));
  EXPECT_EQ(trimmedRow(screen, 12), placed({{5, "Interior Color/Trim: Blue cloth"}}));
  EXPECT_EQ(trimmedRow(screen, 13), placed({{5, "Radio: AM/FM"}}));
  EXPECT_EQ(trimmedRow(screen, 14), placed({{5, "Exterior Color: Blue"}}));
  EXPECT_EQ(trimmedRow(screen, 15), placed({{5, "Mileage: 82000 miles"}}));
  EXPECT_EQ(trimmedRow(screen, 16), placed({{5, "V.I.N.: 1G1BN35"}}));
  EXPECT_EQ(trimmedRow(screen, 17), placed({{5, "Purchased from/When: Smith Motors 1985"}}));
  EXPECT_EQ(trimmedRow(screen, 18), placed({{5, "Balance owed: $1500"}}));
  EXPECT_EQ(trimmedRow(screen, 19), placed({{5, "Added Value Items: Roof rack"}}));
  EXPECT_EQ(trimmedRow(screen, 20), placed({{5, "A.C.V.: $"}}));
  expectBlankRows(screen, 21, 25);
  expectYellowOnBlackFrom(screen, 4);
}

// The frames of all sixteen questions are searched for anything in the right-hand columns, and
// then the live screen is checked for the new column beside the old answers.
TEST(TradeIn, ThePowerEquipmentColumnAppearsOnlyOnceTheAcvIsAnswered) {
  DealRun run;
  ASSERT_EQ(run.run(answers({"Y"}) + kTradeInformation, tradeIn), RunEnd::WaitingForKey);
  // Starts at 1 because position 0 is the yes/no question, which stands on a different screen.
  for (std::size_t asked = 1; asked <= kAtAcv; ++asked) {
    const console::Frame& screen = run.questionFrame(asked);
    for (int row = 4; row <= 25; ++row) {
      for (int column = 60; column <= 80; ++column) {
        EXPECT_EQ(screen.at(row, column).ch, U' ')
            << "question " << asked << ", row " << row << ", column " << column;
      }
    }
  }
  const console::Frame& screen = run.console.frame();
  // Seventeen answers were given, so the eighteenth frame belongs to the PS question that is now
  // waiting.
  ASSERT_EQ(run.terminal.questionFrames().size(), kAtPs + 1);
  EXPECT_EQ(trimmedRow(screen, 5), placed({{5, "Model year: 1985"}, {60, "Power Equipment"}}));
  EXPECT_EQ(trimmedRow(screen, 6), placed({{5, "Make: Chevrolet"}, {60, "---------------"}}));
  EXPECT_EQ(trimmedRow(screen, 7), placed({{5, "Model: Caprice"}}));
  EXPECT_EQ(trimmedRow(screen, 8), placed({{5, "Body style: Wagon"}, {60, "PS (Y/N):"}}));
  EXPECT_EQ(trimmedRow(screen, 9), placed({{5, "Engine: 350 V8"}}));
  EXPECT_EQ(trimmedRow(screen, 20), placed({{5, "A.C.V.: $2200"}}));
  expectColours(screen, 5, 60, 80, 14, 0);
  expectColours(screen, 8, 60, 80, 14, 0);
  EXPECT_EQ(run.console.row(), 8);
  // "PS (Y/N):" fills columns 60 to 68 and a blank follows, which puts the cursor at 70.
  EXPECT_EQ(run.console.column(), 70);
}

TEST(TradeIn, TheTenPowerEquipmentQuestionsStandAtColumnSixtyOnRowsEightToSeventeen) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment(), tradeIn), RunEnd::WaitingForKey);
  // The live screen has already moved on to the explanation, so the filled column has to be read
  // from the frame of its last question. There RWD is still unanswered, while PW is blank because
  // its answer was the empty one.
  const console::Frame& screen = run.questionFrame(kAtRwd);
  EXPECT_EQ(trimmedRow(screen, 8), placed({{5, "Body style: Wagon"}, {60, "PS (Y/N): y"}}));
  EXPECT_EQ(trimmedRow(screen, 9), placed({{5, "Engine: 350 V8"}, {60, "PB (Y/N): Y"}}));
  EXPECT_EQ(trimmedRow(screen, 10),
            placed({{5, "Transmission: Automatic"}, {60, "A/C (Y/N): yes"}}));
  EXPECT_EQ(trimmedRow(screen, 11), placed({{5, "Top: Hard"}, {60, "PW (Y/N):"}}));
  EXPECT_EQ(trimmedRow(screen, 12),
            placed({{5, "Interior Color/Trim: Blue cloth"}, {60, "DL (Y/N): 1"}}));
  EXPECT_EQ(trimmedRow(screen, 13), placed({{5, "Radio: AM/FM"}, {60, "Tilt (Y/N): N"}}));
  EXPECT_EQ(trimmedRow(screen, 14), placed({{5, "Exterior Color: Blue"}, {60, "CC (Y/N): n"}}));
  EXPECT_EQ(trimmedRow(screen, 15), placed({{5, "Mileage: 82000 miles"}, {60, "PT (Y/N): YES"}}));
  EXPECT_EQ(trimmedRow(screen, 16), placed({{5, "V.I.N.: 1G1BN35"}, {60, "PA (Y/N): no"}}));
  EXPECT_EQ(trimmedRow(screen, 17),
            placed({{5, "Purchased from/When: Smith Motors 1985"}, {60, "RWD (Y/N):"}}));
  EXPECT_EQ(trimmedRow(screen, 18), placed({{5, "Balance owed: $1500"}}));
}

TEST(TradeIn, PowerEquipmentAnswersAreStoredAsTypedAndOnlyYCountsAsPresent) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment(), tradeIn), RunEnd::WaitingForKey);
  // Copied into a vector so that one comparison covers both the values and their number.
  const std::vector<std::string> stored(run.deal.powerEquipment.begin(),
                                        run.deal.powerEquipment.end());
  EXPECT_EQ(stored,
            (std::vector<std::string>{"y", "Y", "yes", "", "1", "N", "n", "YES", "no", "Yes"}));
  std::vector<bool> present;
  for (std::size_t item = 0; item < kPowerEquipmentItems; ++item)
    present.push_back(hasPowerEquipment(run.deal, item));
  // Only the first two answers, "y" and "Y", count. "yes", "YES" and "Yes" are kept in the record
  // but read as absent, so code that needs the meaning has to ask hasPowerEquipment and not test
  // for a filled text.
  EXPECT_EQ(present, (std::vector<bool>{true, true, false, false, false, false, false, false, false,
                                        false}));
}

TEST(TradeIn, TheTradeVehicleIsStoredAsTyped) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment(), tradeIn), RunEnd::WaitingForKey);
  // The numbers in this test are whole and small enough for a float to hold exactly, so plain
  // equality is sound.
  EXPECT_EQ(run.deal.tradeModelYear, 1985.0F);
  EXPECT_EQ(run.deal.tradeMake, "Chevrolet");
  EXPECT_EQ(run.deal.tradeModel, "Caprice");
  EXPECT_EQ(run.deal.tradeBodyStyle, "Wagon");
  EXPECT_EQ(run.deal.tradeEngine, "350 V8");
  EXPECT_EQ(run.deal.tradeTransmission, "Automatic");
  EXPECT_EQ(run.deal.tradeTop, "Hard");
  EXPECT_EQ(run.deal.tradeInteriorColorTrim, "Blue cloth");
  EXPECT_EQ(run.deal.tradeRadio, "AM/FM");
  EXPECT_EQ(run.deal.tradeExteriorColor, "Blue");
  EXPECT_EQ(run.deal.tradeMileage, "82000 miles");
  EXPECT_EQ(run.deal.tradeVin, "1G1BN35");
  EXPECT_EQ(run.deal.tradePurchasedFromWhen, "Smith Motors 1985");
  EXPECT_EQ(run.deal.tradeBalanceOwed, 1500.0F);
  EXPECT_EQ(run.deal.tradeAddedValueItems, "Roof rack");
  EXPECT_EQ(run.deal.tradeAcv, 2200.0F);
}

class Mileage : public ::testing::TestWithParam<const char*> {};

TEST_P(Mileage, IsATextStoredWithItsWords) {
  DealRun run;
  // Mileage is the eleventh question. The year is typed, nine blank answers cover make to exterior
  // color, and the parameter comes next, on row 11 + 4 = 15.
  const std::string keys = answers({"Y", "1985"}) + blankAnswers(9) + answers({GetParam()});
  ASSERT_EQ(run.run(keys, tradeIn), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.tradeMileage, GetParam());
  EXPECT_EQ(trimmedRow(run.console, 15), placed({{5, std::string("Mileage: ") + GetParam()}}));
}

// Three of these are not plain numbers and would be refused by a number question, which shows that
// mileage is read as text.
INSTANTIATE_TEST_SUITE_P(Answers, Mileage,
                         ::testing::Values("82000", "12k miles", "low", "about 90 thousand"));

TEST(TradeIn, ANumberQuestionOfTheTradeIsAskedAgainUntilANumberComes) {
  DealRun run;
  // The year and twelve blank answers cover the first thirteen questions, so "12abc" lands on the
  // fourteenth, balance owed, on row 18.
  ASSERT_EQ(run.run(answers({"Y", "1985"}) + blankAnswers(12) + answers({"12abc"}), tradeIn),
            RunEnd::WaitingForKey);
  EXPECT_EQ(trimmedRow(run.console, 18), placed({{5, "Balance owed: $12abc"}}));
  // The refusal leaves a blank row after the answer, then the message, then the prompt again at
  // the left edge and not at column 5. These rows overwrite what stood there, here the places of
  // later questions.
  EXPECT_EQ(trimmedRow(run.console, 20), "Redo from start");
  EXPECT_EQ(trimmedRow(run.console, 21), "Balance owed: $");
  // The leading 12 is not salvaged: a refused answer leaves the field as it was.
  EXPECT_EQ(run.deal.tradeBalanceOwed, 0.0F);
}

TEST(TradeIn, TheEquipmentExplanationBoxHasItsFiveLinesAndThePause) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment(), tradeIn), RunEnd::WaitingForKey);
  // The explanation waits for a key like a question does, so its frame is the twenty-eighth.
  ASSERT_EQ(run.terminal.questionFrames().size(), kAtExplanation + 1);
  const console::Frame& screen = run.console.frame();
  // The lines are compared character by character, including the blank in "trade -in", so any
  // rewording of the screen has to be made here as well.
  expectExplanationBox(screen, {"The following section is for entering any other miscellaneous",
                                "equipment or options that the trade -in vehicle may have.",
                                "You may enter up to five (5) of these items. Enter a short",
                                "description of the item and press ENTER. To leave this",
                                "section, Enter EXIT at the prompt."});
  for (int row : {3, 7, 13, 19})
    EXPECT_EQ(trimmedRow(screen, row), placed({{5, kBoxSide}, {77, kBoxSide}})) << row;
  expectColours(screen, 8, 1, 80, 14, 0);
  expectColours(screen, 21, 28, 54, 14, 4);
}

TEST(TradeIn, TheEquipmentListAsksItsFirstItemOnRowFiveBelowItsTitleFrame) {
  DealRun run;
  // The extra "\r" answers the explanation's pause.
  ASSERT_EQ(run.run(throughPowerEquipment() + "\r", tradeIn), RunEnd::WaitingForKey);
  const console::Frame& screen = run.console.frame();
  expectFreshPage(screen, "Miscellaneous Equipment", 28, placed({{3, "Item:"}}));
  EXPECT_EQ(run.console.column(), 9);
  // The text window starts at row 5, below the title frame. It has to be opened to the full screen
  // again before the appraiser screen, which the later tests check.
  EXPECT_EQ(run.console.windowTop(), 5);
}

// Fits only the moment when the appraiser is being asked: row 13 must still be blank, so the check
// fails once the allowance prompt has appeared.
void expectAppraiserScreen(const console::Frame& screen) {
  expectBlankRows(screen, 1, 10);
  EXPECT_EQ(trimmedRow(screen, 11), placed({{24, "Appraiser:"}}));
  expectBlankRows(screen, 12, 25);
  expectYellowOnBlackFrom(screen, 1);
}

// Exactly "EXIT" and "exit" end the list. Other mixtures of capitals are taken as items.
class FirstItemIsAnEndWord : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstItemIsAnEndWord, LeavesNoItemsAndTheAppraiserScreenFollows) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment() + "\r" + GetParam() + "\r", tradeIn),
            RunEnd::WaitingForKey);
  // The end word is stored in the slot where it was typed. That is why one slot is in use while
  // the number of items is 0, and why the two counts must not be swapped for each other.
  EXPECT_EQ(run.deal.miscEquipment[0], GetParam());
  EXPECT_EQ(equipmentCount(run.deal), 0U);
  EXPECT_EQ(usedEquipmentSlots(run.deal), 1U);
  // The first item has position 28 and the appraiser 29, which makes 30 frames.
  ASSERT_EQ(run.terminal.questionFrames().size(), kAtFirstItem + 2);
  expectAppraiserScreen(run.console.frame());
  EXPECT_EQ(run.console.windowTop(), 1);
  EXPECT_EQ(run.console.windowBottom(), 25);
}

INSTANTIATE_TEST_SUITE_P(Words, FirstItemIsAnEndWord, ::testing::Values("EXIT", "exit"));

TEST(TradeIn, FiveItemsStandOnRowsFiveToThirteenAndNoSixthIsAsked) {
  DealRun run;
  // "Exit" and "eXit" are placed among the items to show that they neither end the list nor get
  // lost. No end word follows, since the fifth item closes the list by itself.
  const std::string items = "Tow bar\rExit\rSunroof\reXit\rCB radio\r";
  ASSERT_EQ(run.run(throughPowerEquipment() + "\r" + items, tradeIn), RunEnd::WaitingForKey);
  const std::vector<std::string> stored(run.deal.miscEquipment.begin(),
                                        run.deal.miscEquipment.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"Tow bar", "Exit", "Sunroof", "eXit", "CB radio"}));
  EXPECT_EQ(equipmentCount(run.deal), 5U);
  // Item i, counted from 0, stands on row 5 + 2i, so the fifth is on row 13. In its own frame it
  // is not yet answered. The appraiser comes next as position 33, hence 34 frames in all.
  const console::Frame& fifth = run.questionFrame(kAtFirstItem + 4);
  EXPECT_EQ(trimmedRow(fifth, 5), placed({{3, "Item: Tow bar"}}));
  EXPECT_EQ(trimmedRow(fifth, 7), placed({{3, "Item: Exit"}}));
  EXPECT_EQ(trimmedRow(fifth, 9), placed({{3, "Item: Sunroof"}}));
  EXPECT_EQ(trimmedRow(fifth, 11), placed({{3, "Item: eXit"}}));
  EXPECT_EQ(trimmedRow(fifth, 13), placed({{3, "Item:"}}));
  expectEachRowBlank(fifth, {4, 6, 8, 10, 12});
  expectBlankRows(fifth, 14, 25);
  // After the fifth item, straight to the appraiser.
  ASSERT_EQ(run.terminal.questionFrames().size(), kAtFirstItem + 6);
  expectAppraiserScreen(run.console.frame());
}

TEST(TradeIn, ExitInSmallLettersEndsTheEquipmentListAfterAnItemNamedExit) {
  DealRun run;
  ASSERT_EQ(run.run(throughPowerEquipment() + "\rExit\rexit\r", tradeIn), RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.miscEquipment[0], "Exit");
  EXPECT_EQ(run.deal.miscEquipment[1], "exit");
  // Two slots are filled but the second holds the end word, so one item counts.
  EXPECT_EQ(equipmentCount(run.deal), 1U);
  expectAppraiserScreen(run.console.frame());
}

TEST(TradeIn, TheAppraiserAndTheAllowanceAtColumnTwentyFourEndTheRoad) {
  DealRun run;
  // After the power answers come the pause, the end word, the appraiser and the allowance. With
  // the last of them the function returns instead of waiting.
  ASSERT_EQ(run.run(throughPowerEquipment() + "\rEXIT\rJ. Doe\r99999\r", tradeIn),
            RunEnd::Returned);
  const console::Frame& screen = run.console.frame();
  expectBlankRows(screen, 1, 10);
  EXPECT_EQ(trimmedRow(screen, 11), placed({{24, "Appraiser: J. Doe"}}));
  EXPECT_EQ(trimmedRow(screen, 12), "");
  EXPECT_EQ(trimmedRow(screen, 13), placed({{24, "Trade-in Allowance: $99999"}}));
  expectBlankRows(screen, 14, 25);
  expectYellowOnBlackFrom(screen, 1);
  EXPECT_EQ(run.deal.appraiser, "J. Doe");
  EXPECT_EQ(run.deal.tradeInAllowance, 99999.0F);
  EXPECT_EQ(run.console.windowTop(), 1);
  // No key is left over, so the road asked for exactly as many answers as the script supplies.
  EXPECT_EQ(run.terminal.keysLeft(), 0U);
}

TEST(TradeIn, ANegativeBalanceOwedIsStoredAsTyped) {
  DealRun run;
  // Thirteen blank answers reach balance owed, the fourteenth question. The first of them answers
  // the model year, so an empty answer is accepted by a number question, unlike "12abc".
  ASSERT_EQ(run.run(answers({"Y"}) + blankAnswers(13) + answers({"-300"}), tradeIn),
            RunEnd::WaitingForKey);
  EXPECT_EQ(run.deal.tradeBalanceOwed, -300.0F);
}

}  // namespace
}  // namespace deal
