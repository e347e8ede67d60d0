// The deal record: a cleared record, the end words, the walk over a list up to its end marker,
// and what each answer means.
#include "deal/deal_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_deals.h"
#include "record_checks.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace deal {
namespace {

using testing::equipmentCount;
using testing::optionCount;

// Shared by the test of a new record and the test of clearDeal, so both are held to one definition
// of empty. The checks are EXPECTs, so one run reports every field that kept a value instead of
// stopping at the first.
void expectCleared(const DealRecord& deal) {
  EXPECT_EQ(deal.modelYear, 0.0F);
  EXPECT_EQ(deal.make, "");
  EXPECT_EQ(deal.model, "");
  EXPECT_EQ(deal.bodyStyle, "");
  EXPECT_EQ(deal.exteriorColor, "");
  EXPECT_EQ(deal.interiorColorTrim, "");
  EXPECT_EQ(deal.top, "");
  EXPECT_EQ(deal.newUsedAnswer, "");
  EXPECT_EQ(deal.newOrUsed, "");
  EXPECT_EQ(deal.basePrice, 0.0F);
  // Goes over all the slots by index rather than with forEachOption, which would stop at a
  // leftover end word and miss whatever lies behind it.
  for (std::size_t slot = 0; slot < kOptionSlots; ++slot) {
    EXPECT_EQ(deal.options[slot].description, "") << "option slot " << slot + 1;
    EXPECT_EQ(deal.options[slot].cost, 0.0F) << "option slot " << slot + 1;
  }
  EXPECT_EQ(deal.prepAndDestination, 0.0F);
  EXPECT_EQ(deal.registrationFees, 0.0F);
  EXPECT_EQ(deal.documentsFees, 0.0F);
  EXPECT_EQ(deal.includeFeesAnswer, "");
  EXPECT_EQ(deal.tradeInAnswer, "");
  testing::expectTradeInCleared(deal);
  testing::expectTermsAndTotalsCleared(deal);
}

TEST(DealRecord, ANewRecordIsCleared) { expectCleared(DealRecord{}); }

TEST(DealRecord, ClearDealEmptiesEveryFieldAndEverySlotOfBothLists) {
  // Has to start from a filled record: on a new one clearDeal could do nothing and the checks
  // would still pass.
  DealRecord deal = examples::everyFieldFilled();
  clearDeal(deal);
  expectCleared(deal);
}

// An empty text is not an end word, so the walk over a cleared list runs to the bound of the
// array: 100 options and 5 items, not zero. A caller that wants an empty list must put an end word
// in slot 1.
TEST(DealRecord, AClearedListHasNoEndMarkerSoEverySlotCounts) {
  const DealRecord deal;
  EXPECT_EQ(optionCount(deal), 100U);
  EXPECT_EQ(equipmentCount(deal), 5U);
}

// The views own no text; they point at the labels held by kPowerEquipment.
std::vector<std::string_view> promptLabels() {
  std::vector<std::string_view> labels;
  for (const PowerEquipmentItem& item : kPowerEquipment) labels.push_back(item.promptLabel);
  return labels;
}

std::vector<std::string_view> printedLabels() {
  std::vector<std::string_view> labels;
  for (const PowerEquipmentItem& item : kPowerEquipment) labels.push_back(item.printedLabel);
  return labels;
}

// Comparing whole vectors fixes order and number together: a swapped, missing or additional item
// fails.
TEST(DealRecord, TheLabelsOfThePowerEquipmentInTheirOrder) {
  EXPECT_EQ(promptLabels(), (std::vector<std::string_view>{"PS", "PB", "A/C", "PW", "DL", "Tilt",
                                                           "CC", "PT", "PA", "RWD"}));
}

// The printed labels are not the prompt labels plus a blank: "Tilt" in the prompt is "TILT " in
// print, so neither list can be derived from the other.
TEST(DealRecord, ThePrintedLabelsOfThePowerEquipmentEachEndWithABlank) {
  EXPECT_EQ(printedLabels(), (std::vector<std::string_view>{"PS ", "PB ", "A/C ", "PW ", "DL ",
                                                            "TILT ", "CC ", "PT ", "PA ", "RWD "}));
}

// --- end words ---

struct EndWordCase {
  const char* text;
  bool ends;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const EndWordCase& c, std::ostream* out) {
  test_support::printCase(out, c.text, c.ends);
}

class EndWord : public ::testing::TestWithParam<EndWordCase> {};

TEST_P(EndWord, OnlyExitInCapitalsOrInSmallLettersEndsAList) {
  // The quotes in the message make a leading or trailing blank visible, as in "exit ".
  EXPECT_EQ(isEndWord(GetParam().text), GetParam().ends) << '"' << GetParam().text << '"';
}

// Besides the two accepted words these are near misses: mixed case, a blank before, after or
// inside the word, a longer word and no text. They show that the text is compared whole and not
// trimmed.
INSTANTIATE_TEST_SUITE_P(Words, EndWord,
                         ::testing::Values(EndWordCase{"EXIT", true}, EndWordCase{"exit", true},
                                           EndWordCase{"Exit", false}, EndWordCase{"eXit", false},
                                           EndWordCase{"EXit", false}, EndWordCase{"eXIT", false},
                                           EndWordCase{" EXIT", false}, EndWordCase{"exit ", false},
                                           EndWordCase{"EXITS", false}, EndWordCase{"ex it", false},
                                           EndWordCase{"", false}));

// --- the walk over a list ---

// A list of options "1", "2", ... with costs 1, 2, ..., the end word at `markerSlot` (counted
// from 1; 0: none) and a leftover after it that no reader may see.
DealRecord optionsEndingAt(std::size_t markerSlot, const char* endWord = "EXIT") {
  DealRecord deal;
  // Fills the slots behind the marker as well, so a walk that runs too far picks up a number that
  // the expected list lacks.
  for (std::size_t slot = 0; slot < kOptionSlots; ++slot) {
    deal.options[slot] = OptionEntry{std::to_string(slot + 1), static_cast<float>(slot + 1)};
  }
  // The slot is counted from 1 and the array from 0. For 4 the list reads "1", "2", "3", "EXIT",
  // "5" and so on. The guard keeps 0 from wrapping round to a huge unsigned index; a slot above
  // kOptionSlots must not be passed.
  if (markerSlot > 0) deal.options[markerSlot - 1] = OptionEntry{endWord, 0.0F};
  return deal;
}

std::vector<std::string> walkedOptions(const DealRecord& deal) {
  std::vector<std::string> walked;
  forEachOption(deal,
                [&walked](const OptionEntry& option) { walked.push_back(option.description); });
  return walked;
}

// Gives an empty list for 0, which is what a marker in slot 1 calls for.
std::vector<std::string> numbersUpTo(std::size_t last) {
  std::vector<std::string> numbers;
  for (std::size_t n = 1; n <= last; ++n) numbers.push_back(std::to_string(n));
  return numbers;
}

// The two counts differ by the marker itself: options leaves it out, usedSlots includes it. With
// the marker in slot 10 they are 9 and 10; with no marker both are 100.
struct MarkerCase {
  std::size_t markerSlot;
  std::size_t options;
  std::size_t usedSlots;
};
void PrintTo(const MarkerCase& c, std::ostream* out) {
  test_support::printCase(out, c.markerSlot, c.options, c.usedSlots);
}

class OptionWalk : public ::testing::TestWithParam<MarkerCase> {};

// Asks three readers about the same record, so that the walk, the count of options and the count
// of used slots cannot drift apart.
TEST_P(OptionWalk, StopsBeforeTheEndMarkerOrCoversEveryOneOfTheHundredSlots) {
  const DealRecord deal = optionsEndingAt(GetParam().markerSlot);
  EXPECT_EQ(walkedOptions(deal), numbersUpTo(GetParam().options));
  EXPECT_EQ(optionCount(deal), GetParam().options);
  EXPECT_EQ(usedOptionSlots(deal), GetParam().usedSlots);
}

// Covers both edges: a marker in the first slot, one in the last, and none. The last two both use
// 100 slots, but hold 99 and 100 options.
INSTANTIATE_TEST_SUITE_P(Markers, OptionWalk,
                         ::testing::Values(MarkerCase{1, 0, 1}, MarkerCase{2, 1, 2},
                                           MarkerCase{10, 9, 10}, MarkerCase{100, 99, 100},
                                           MarkerCase{0, 100, 100}));

TEST(OptionWalk, ExitInSmallLettersIsAnEndMarkerToo) {
  const DealRecord deal = optionsEndingAt(4, "exit");
  EXPECT_EQ(walkedOptions(deal), numbersUpTo(3));
  EXPECT_EQ(usedOptionSlots(deal), 4U);
}

TEST(OptionWalk, AnOptionNamedExitInMixedCaseIsWalkedLikeAnyOther) {
  DealRecord deal = optionsEndingAt(5);
  // Only the descriptions of slots 2 and 3 are replaced, so their costs stay 2 and 3. Collecting
  // the costs too shows that each entry reaches the callback whole.
  deal.options[1].description = "Exit";
  deal.options[2].description = "eXIT";
  std::vector<float> costs;
  forEachOption(deal, [&costs](const OptionEntry& option) { costs.push_back(option.cost); });
  EXPECT_EQ(walkedOptions(deal), (std::vector<std::string>{"1", "Exit", "eXIT", "4"}));
  EXPECT_EQ(costs, (std::vector<float>{1.0F, 2.0F, 3.0F, 4.0F}));
}

TEST(OptionWalk, EmptyDescriptionsAreOptions) {
  DealRecord deal;
  // Slot 1 has a cost but no description and slot 2 has neither, yet both count; only the end word
  // in slot 3 stops the walk.
  deal.options[0].cost = 7.0F;
  deal.options[2].description = "EXIT";
  EXPECT_EQ(walkedOptions(deal), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(optionCount(deal), 2U);
}

std::vector<std::string> walkedEquipment(const DealRecord& deal) {
  std::vector<std::string> walked;
  forEachEquipmentItem(deal, [&walked](const std::string& item) { walked.push_back(item); });
  return walked;
}

TEST(EquipmentWalk, StopsBeforeTheEndMarker) {
  DealRecord deal;
  // "Exit" in mixed case is an ordinary item, while "exit" ends the list: two items, and three
  // used slots with the marker.
  deal.miscEquipment = {"Tow bar", "Exit", "exit", "never read", "never read"};
  EXPECT_EQ(walkedEquipment(deal), (std::vector<std::string>{"Tow bar", "Exit"}));
  EXPECT_EQ(equipmentCount(deal), 2U);
  EXPECT_EQ(usedEquipmentSlots(deal), 3U);
}

TEST(EquipmentWalk, TheEndMarkerInSlotOneLeavesNoItems) {
  DealRecord deal;
  deal.miscEquipment = {"EXIT", "never read", "", "", ""};
  EXPECT_TRUE(walkedEquipment(deal).empty());
  EXPECT_EQ(equipmentCount(deal), 0U);
  // The marker takes a slot of its own, so a list without items still uses one.
  EXPECT_EQ(usedEquipmentSlots(deal), 1U);
}

// A full list has no room for a marker, so the walk must stop at the fifth slot by itself, and
// both counts are 5.
TEST(EquipmentWalk, FiveItemsWithoutAMarkerAreAllWalked) {
  DealRecord deal;
  deal.miscEquipment = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(walkedEquipment(deal), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(equipmentCount(deal), 5U);
  EXPECT_EQ(usedEquipmentSlots(deal), 5U);
}

// --- the meaning of the answers ---

struct AnswerCase {
  const char* answer;
  bool yes;
};
void PrintTo(const AnswerCase& c, std::ostream* out) {
  test_support::printCase(out, c.answer, c.yes);
}

class TradeInAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The whole answer is compared, not its first letter, so "no" counts as a trade-in. So does an
// empty answer, which means that a cleared record reads as having one.
TEST_P(TradeInAnswer, OnlyNInEitherCaseMeansNoTradeIn) {
  DealRecord deal;
  deal.tradeInAnswer = GetParam().answer;
  EXPECT_EQ(tradeInUsed(deal), GetParam().yes) << '"' << GetParam().answer << '"';
}

INSTANTIATE_TEST_SUITE_P(Answers, TradeInAnswer,
                         ::testing::Values(AnswerCase{"N", false}, AnswerCase{"n", false},
                                           AnswerCase{"no", true}, AnswerCase{"NO", true},
                                           AnswerCase{"No", true}, AnswerCase{"Y", true},
                                           AnswerCase{"y", true}, AnswerCase{"", true},
                                           AnswerCase{"x", true}));

class PowerEquipmentAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PowerEquipmentAnswer, OnlyYInEitherCaseMeansTheItemIsPresent) {
  DealRecord deal;
  for (std::size_t item = 0; item < kPowerEquipmentItems; ++item) {
    // Empties the answers of the previous round; otherwise a "Y" left at item 0 would still be
    // found while item 1 is tested.
    deal.powerEquipment = {};
    deal.powerEquipment[item] = GetParam().answer;
    for (std::size_t other = 0; other < kPowerEquipmentItems; ++other) {
      // Asks for every item while only one is answered, so an answer read from a neighbouring
      // place fails. Only the matching index may be present, and only for "Y" or "y".
      EXPECT_EQ(hasPowerEquipment(deal, other), other == item && GetParam().yes)
          << '"' << GetParam().answer << "\" at item " << item << ", asked for " << other;
    }
  }
}

// The default is the reverse of the trade-in question: whatever is not exactly "Y" or "y", even
// "yes" or no answer, means that the item is absent.
INSTANTIATE_TEST_SUITE_P(Answers, PowerEquipmentAnswer,
                         ::testing::Values(AnswerCase{"Y", true}, AnswerCase{"y", true},
                                           AnswerCase{"yes", false}, AnswerCase{"YES", false},
                                           AnswerCase{"Yes", false}, AnswerCase{"1", false},
                                           AnswerCase{"", false}, AnswerCase{"N", false},
                                           AnswerCase{"n", false}));

TEST(PowerEquipmentAnswer, AnItemPastTheTenIsNotPresent) {
  DealRecord deal;
  // With every answer at "Y", a false result can come only from the check of the index, which here
  // is the first one past the end.
  for (std::string& answer : deal.powerEquipment) answer = "Y";
  EXPECT_FALSE(hasPowerEquipment(deal, kPowerEquipmentItems));
}

struct NewOrUsedCase {
  const char* answer;
  const char* meaning;
};
void PrintTo(const NewOrUsedCase& c, std::ostream* out) {
  test_support::printCase(out, c.answer, c.meaning);
}

class NewOrUsedAnswer : public ::testing::TestWithParam<NewOrUsedCase> {};

TEST_P(NewOrUsedAnswer, TheFirstCharacterAloneDecides) {
  EXPECT_EQ(newOrUsedOf(GetParam().answer), GetParam().meaning) << '"' << GetParam().answer << '"';
}

// "nearly new" is New by its n and "Unused" is Used by its U, whatever the rest says. A leading
// blank counts as the first character, so " new" has no meaning and gives an empty text, as does
// an empty answer.
INSTANTIATE_TEST_SUITE_P(Answers, NewOrUsedAnswer,
                         ::testing::Values(NewOrUsedCase{"N", "New"}, NewOrUsedCase{"n", "New"},
                                           NewOrUsedCase{"nearly new", "New"},
                                           NewOrUsedCase{"New", "New"}, NewOrUsedCase{"U", "Used"},
                                           NewOrUsedCase{"u", "Used"},
                                           NewOrUsedCase{"used car", "Used"},
                                           NewOrUsedCase{"Unused", "Used"}, NewOrUsedCase{"x", ""},
                                           NewOrUsedCase{"", ""}, NewOrUsedCase{" new", ""},
                                           NewOrUsedCase{"1", ""}));

class IncludeAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(IncludeAnswer, YInEitherCaseFinancesTheFeesAndTheTax) {
  DealRecord deal;
  deal.includeFeesAnswer = GetParam().answer;
  EXPECT_EQ(feesIncluded(deal), GetParam().yes);
  EXPECT_FALSE(salesTaxIncluded(deal));
  // Each answer is tried with the other one empty, so a function that read the wrong field would
  // fail. This also shows that an empty answer includes nothing.
  deal.includeFeesAnswer.clear();
  deal.includeSalesTaxAnswer = GetParam().answer;
  EXPECT_EQ(salesTaxIncluded(deal), GetParam().yes);
  EXPECT_FALSE(feesIncluded(deal));
}

INSTANTIATE_TEST_SUITE_P(Answers, IncludeAnswer,
                         ::testing::Values(AnswerCase{"Y", true}, AnswerCase{"y", true},
                                           AnswerCase{"N", false}, AnswerCase{"n", false}));

// Two records are equal when every field is: a change in any one part of the record, the last
// slot of a list included, makes them differ.
TEST(DealRecord, RecordsAreEqualOnlyWhenEveryFieldIs) {
  // A plain function pointer is enough because none of the lambdas below captures anything.
  struct Case {
    const char* name;
    void (*change)(DealRecord&);
  };
  // Each change must give a value that the filled record does not already hold, or its case would
  // fail for no fault of the comparison. Both ends of the option list are touched, so a comparison
  // that stops early is caught.
  const std::vector<Case> cases = {
      {"a vehicle text", [](DealRecord& d) { d.make = "Other"; }},
      {"the model year", [](DealRecord& d) { d.modelYear = 1991.0F; }},
      {"the first option's description", [](DealRecord& d) { d.options[0].description += "x"; }},
      {"the last option's cost", [](DealRecord& d) { d.options[kOptionSlots - 1].cost = 2.5F; }},
      {"the include-fees answer", [](DealRecord& d) { d.includeFeesAnswer = "n"; }},
      {"the trade mileage", [](DealRecord& d) { d.tradeMileage = "1"; }},
      {"the last power-equipment answer",
       [](DealRecord& d) { d.powerEquipment[kPowerEquipmentItems - 1] = "N"; }},
      {"the last equipment slot",
       [](DealRecord& d) { d.miscEquipment[kEquipmentSlots - 1] = "Winch"; }},
      {"the longest period", [](DealRecord& d) { d.longestPeriod = 4.0F; }},
      {"the loan amount", [](DealRecord& d) { d.loanAmount = 0.01F; }},
  };
  const DealRecord filled = examples::everyFieldFilled();
  DealRecord copy = filled;
  EXPECT_TRUE(copy == filled);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from its own copy, so a difference can come only from the one change under
    // test.
    DealRecord changed = filled;
    c.change(changed);
    EXPECT_FALSE(changed == filled);
    // Both operators are asked, so that they cannot contradict each other.
    EXPECT_TRUE(changed != filled);
  }
  // A zero and a negated zero are the same amount.
  copy.basePrice = 0.0F;
  // The two zeros differ in their sign bit but compare equal as floats, so comparing the records
  // byte by byte would fail here.
  DealRecord negated = copy;
  negated.basePrice = -0.0F;
  EXPECT_TRUE(negated == copy);
}

}  // namespace
}  // namespace deal
