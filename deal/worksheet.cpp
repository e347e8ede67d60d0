#include "deal/worksheet.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/entry.h"
#include "console/form.h"
#include "deal/answer_room.h"
#include "deal/summary.h"
#include "deal/totals.h"

namespace deal {

namespace {

using console::Console;
using console::Question;

constexpr int kLastColumn = console::kColumns;

// The rule of an amount that a total of `deal` is derived from (`field` is one of its fields):
// an answer after which a total would no longer be finite is refused with "Overflow".
console::AnswerRule keepingTotalsFinite(DealRecord& deal, float* field) {
  return {.overflows = [&deal, field](float value) {
    const float kept = *field;
    *field = value;
    const DealRecord withAnswer = deal;
    *field = kept;
    return !totalsStayFinite(withAnswer);
  }};
}

// --- screens ---

// Every screen starts from a whole screen cleared in the colours its questions are asked in.
void startScreen(Console& console) {
  console.setColours(console::kQuestionColours);
  console.clearScreen();
}

void startTitledScreen(Console& console, std::string_view title, int titleColumn) {
  startScreen(console);
  console::drawTitleFrame(console, title, titleColumn);
}

// --- the explanation before a list ---

using ExplanationLines = std::array<std::string_view, 5>;

constexpr ExplanationLines kOptionExplanation = {
    "The following section is for entering the extra cost options",
    "for the purchase vehicle. Enter a short description of the",
    "option, then press the ENTER key, and then enter the cost",
    "of the option. To leave this section enter EXIT at the",
    "next option prompt.",
};

constexpr ExplanationLines kEquipmentExplanation = {
    "The following section is for entering any other miscellaneous",
    "equipment or options that the trade -in vehicle may have.",
    "You may enter up to five (5) of these items. Enter a short",
    "description of the item and press ENTER. To leave this",
    "section, Enter EXIT at the prompt.",
};

// The box filling the screen with its five lines, and the ENTER pause inside it.
void showExplanation(Console& console, const ExplanationLines& lines) {
  constexpr int kFirstLineRow = 8;
  constexpr int kLineColumn = 8;
  startScreen(console);
  console::drawBox(console, 2, 5, 71, 23);
  int row = kFirstLineRow;
  for (std::string_view line : lines) {
    console.placeCursor(row++, kLineColumn);
    console.writeText(line);
  }
  console::pauseForEnter(console, console::kQuestionColours);
}

// --- the two lists ---

// The fields of one slot of a list: its description and, for a list with costs, its cost.
struct SlotFields {
  std::string* description = nullptr;
  float* cost = nullptr;
  console::AnswerRule costRule = {};
};

// A list entered slot by slot below a title frame, every second row from row 5; the area below
// the frame is wiped after an entry on row 21. An end word at the description prompt ends it,
// and stays in its slot as the end marker; after the last slot it ends by itself.
struct PagedList {
  const ExplanationLines& explanation;
  std::string_view title;
  int titleColumn;
  std::string_view descriptionPrompt;
  std::string_view costPrompt;  // empty: the list has no costs
  std::size_t slots;
};

constexpr int kListTopRow = 5;
constexpr int kListLastRow = 21;
constexpr int kDescriptionColumn = 3;
constexpr int kCostColumn = 56;

// The row of the next entry: two rows down, or row 5 of a wiped area after row 21.
int nextListRow(Console& console, int row) {
  if (row < kListLastRow) return row + 2;
  console.clearScreen();  // the text window: the title frame stays
  return kListTopRow;
}

template <typename FieldsOfSlot>
void enterPagedList(Console& console, const PagedList& list, FieldsOfSlot fieldsOfSlot) {
  const bool hasCosts = !list.costPrompt.empty();
  const int descriptionLastColumn = hasCosts ? kCostColumn - 1 : kLastColumn;
  showExplanation(console, list.explanation);
  startTitledScreen(console, list.title, list.titleColumn);
  console.setTextWindow(kListTopRow, console::kRows);
  int row = kListTopRow;
  for (std::size_t slot = 0; slot < list.slots; ++slot) {
    const SlotFields fields = fieldsOfSlot(slot);
    askWithinRoom(console,
                  Question{row, kDescriptionColumn, list.descriptionPrompt, fields.description},
                  descriptionLastColumn);
    if (isEndWord(*fields.description)) break;
    if (hasCosts)
      askWithinRoom(console,
                    Question{row, kCostColumn, list.costPrompt, fields.cost, fields.costRule},
                    kLastColumn);
    row = nextListRow(console, row);
  }
  console.setTextWindow(1, console::kRows);
}

// --- the vehicle ---

std::array<Question, 7> vehicleQuestions(DealRecord& deal) {
  return {{
      {5, 28, "Model year: ", &deal.modelYear},
      {7, 28, "Make: ", &deal.make},
      {9, 28, "Model: ", &deal.model},
      {11, 28, "Body style: ", &deal.bodyStyle},
      {13, 28, "Ext. color: ", &deal.exteriorColor},
      {15, 28, "Int. color/trim: ", &deal.interiorColorTrim},
      {17, 28, "Top: ", &deal.top},
  }};
}

// --- the miscellaneous costs ---

std::array<Question, 4> costQuestions(DealRecord& deal) {
  return {{
      {8, 16, "Preparation & Destination Charges: $", &deal.prepAndDestination,
       keepingTotalsFinite(deal, &deal.prepAndDestination)},
      {10, 16, "Registration fees: $", &deal.registrationFees,
       keepingTotalsFinite(deal, &deal.registrationFees)},
      {12, 16, "Documents fees: $", &deal.documentsFees,
       keepingTotalsFinite(deal, &deal.documentsFees)},
      {14, 8, "Include Registration & Document fees in loan calculation (Y/N): ",
       &deal.includeFeesAnswer, console::wipedUntilOneOf(console::kYesNoLetters)},
  }};
}

// --- the trade-in ---

// Where the Power Equipment column starts; the answers to its left end before it.
constexpr int kPowerEquipmentColumn = 60;

std::array<Question, 16> tradeInformationQuestions(DealRecord& deal) {
  return {{
      {5, 5, "Model year: ", &deal.tradeModelYear},
      {6, 5, "Make: ", &deal.tradeMake},
      {7, 5, "Model: ", &deal.tradeModel},
      {8, 5, "Body style: ", &deal.tradeBodyStyle},
      {9, 5, "Engine: ", &deal.tradeEngine},
      {10, 5, "Transmission: ", &deal.tradeTransmission},
      {11, 5, "Top: ", &deal.tradeTop},
      {12, 5, "Interior Color/Trim: ", &deal.tradeInteriorColorTrim},
      {13, 5, "Radio: ", &deal.tradeRadio},
      {14, 5, "Exterior Color: ", &deal.tradeExteriorColor},
      {15, 5, "Mileage: ", &deal.tradeMileage},
      {16, 5, "V.I.N.: ", &deal.tradeVin},
      {17, 5, "Purchased from/When: ", &deal.tradePurchasedFromWhen},
      {18, 5, "Balance owed: $", &deal.tradeBalanceOwed,
       keepingTotalsFinite(deal, &deal.tradeBalanceOwed)},
      {19, 5, "Added Value Items: ", &deal.tradeAddedValueItems},
      {20, 5, "A.C.V.: $", &deal.tradeAcv},
  }};
}

using PowerEquipmentPrompts = std::array<std::string, kPowerEquipmentItems>;

// "<label> (Y/N): " for every item of the table.
PowerEquipmentPrompts powerEquipmentPrompts() {
  PowerEquipmentPrompts prompts;
  for (std::size_t item = 0; item < kPowerEquipmentItems; ++item) {
    prompts[item] = std::string(kPowerEquipment[item].promptLabel) + " (Y/N): ";
  }
  return prompts;
}

// One question per item, from row 8 down, each into its answer of the record.
std::array<Question, kPowerEquipmentItems> powerEquipmentQuestions(
    DealRecord& deal, const PowerEquipmentPrompts& prompts) {
  constexpr int kFirstRow = 8;
  std::array<Question, kPowerEquipmentItems> questions;
  for (std::size_t item = 0; item < kPowerEquipmentItems; ++item) {
    questions[item] = Question{kFirstRow + static_cast<int>(item), kPowerEquipmentColumn,
                               prompts[item], &deal.powerEquipment[item]};
  }
  return questions;
}

std::array<Question, 2> appraisalQuestions(DealRecord& deal) {
  return {{
      {11, 24, "Appraiser: ", &deal.appraiser},
      {13, 24, "Trade-in Allowance: $", &deal.tradeInAllowance,
       keepingTotalsFinite(deal, &deal.tradeInAllowance)},
  }};
}

void enterTradeInformation(Console& console, DealRecord& deal) {
  startTitledScreen(console, "Trade Information", 29);
  askQuestionsWithinRoom(console, tradeInformationQuestions(deal), kPowerEquipmentColumn - 1);
}

// The column appears only once the questions to its left are answered.
void enterPowerEquipment(Console& console, DealRecord& deal) {
  console.placeCursor(5, kPowerEquipmentColumn);
  console.writeText("Power Equipment");
  console.placeCursor(6, kPowerEquipmentColumn);
  console.writeText("---------------");
  const PowerEquipmentPrompts prompts = powerEquipmentPrompts();
  askQuestionsWithinRoom(console, powerEquipmentQuestions(deal, prompts), kLastColumn);
}

void enterMiscellaneousEquipment(Console& console, DealRecord& deal) {
  const PagedList list{kEquipmentExplanation, "Miscellaneous Equipment", 28, "Item: ", {},
                       kEquipmentSlots};
  enterPagedList(console, list,
                 [&deal](std::size_t slot) { return SlotFields{&deal.miscEquipment[slot]}; });
}

void enterAppraisal(Console& console, DealRecord& deal) {
  startScreen(console);
  askQuestionsWithinRoom(console, appraisalQuestions(deal), kLastColumn);
}

// --- the tax and finance terms ---

std::array<Question, 6> taxAndFinanceQuestions(DealRecord& deal) {
  return {{
      {.row = 5,
       .column = 14,
       .prompt = "State's sales tax rate (Ex. 5 = 5%): ",
       .field = &deal.salesTaxRate,
       .rule = keepingTotalsFinite(deal, &deal.salesTaxRate)},
      {.row = 7,
       .column = 14,
       .prompt = "Include sales tax in loan payment calculation (Y/N): ",
       .field = &deal.includeSalesTaxAnswer,
       .rule = console::wipedUntilOneOf(console::kYesNoLetters)},
      {.row = 9,
       .column = 14,
       .prompt = "Down payment: $",
       .field = &deal.downPayment,
       .rule = keepingTotalsFinite(deal, &deal.downPayment)},
      {.row = 11,
       .column = 14,
       .prompt = "Loan Interest Rate (Ex: 9 = 9%): ",
       .field = &deal.interestRate},
      {.row = 13,
       .column = 14,
       .prompt = "Shortest loan period to analyze (Years): ",
       .field = &deal.shortestPeriod},
      {.row = 15,
       .column = 14,
       .prompt = "Longest loan period to analyze (Max: 5 Years): ",
       .field = &deal.longestPeriod,
       .rule = {.bound = [&deal](float longest) { return longestPeriodRefusal(deal, longest); }}},
  }};
}

}  // namespace

void enterVehicleDescription(Console& console, DealRecord& deal) {
  startTitledScreen(console, "Vehicle Description", 30);
  askQuestionsWithinRoom(console, vehicleQuestions(deal), kLastColumn);
  const Question newOrUsed{19, 28, "[N]ew or [U]sed: ", &deal.newUsedAnswer,
                           console::wipedUntilFirstCharacterIn("NnUu")};
  askWithinRoom(console, newOrUsed, kLastColumn);
  deal.newOrUsed = newOrUsedOf(deal.newUsedAnswer);
  askWithinRoom(console,
                Question{21, 28, "Base price: $", &deal.basePrice,
                         keepingTotalsFinite(deal, &deal.basePrice)},
                kLastColumn);
}

void enterOptionList(Console& console, DealRecord& deal) {
  const PagedList list{kOptionExplanation, "Option List", 35, "Option :", "Cost: $ ", kOptionSlots};
  enterPagedList(console, list, [&deal](std::size_t slot) {
    OptionEntry& option = deal.options[slot];
    return SlotFields{&option.description, &option.cost, keepingTotalsFinite(deal, &option.cost)};
  });
}

void enterMiscellaneousCosts(Console& console, DealRecord& deal) {
  startTitledScreen(console, "Miscellaneous Costs", 30);
  askQuestionsWithinRoom(console, costQuestions(deal), kLastColumn);
}

void enterTradeIn(Console& console, DealRecord& deal) {
  startScreen(console);
  askWithinRoom(console, Question{12, 25, "Is a Trade-In being used Y/N: ", &deal.tradeInAnswer},
                kLastColumn);
  if (!tradeInUsed(deal)) {
    deal.tradeBalanceOwed = 0.0F;
    return;
  }
  enterTradeInformation(console, deal);
  enterPowerEquipment(console, deal);
  enterMiscellaneousEquipment(console, deal);
  enterAppraisal(console, deal);
}

void enterTaxAndFinance(Console& console, DealRecord& deal) {
  startTitledScreen(console, "Tax & Financial Information", 26);
  askQuestionsWithinRoom(console, taxAndFinanceQuestions(deal), kLastColumn);
}

void enterDeal(Console& console, DealRecord& deal) {
  enterVehicleDescription(console, deal);
  enterOptionList(console, deal);
  enterMiscellaneousCosts(console, deal);
  enterTradeIn(console, deal);
  enterTaxAndFinance(console, deal);
  computeDealTotals(deal);
}

}  // namespace deal
