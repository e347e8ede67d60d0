/*
 * Prints the analysis of a deal: the vehicle and money page first, then the trade-in section and
 * the loan analysis where the deal calls for them, and a closing line. Each section writes
 * straight down the channel, so the order of the calls is the order on paper. The record is only
 * read, and its stored totals are printed as they stand. One pass opens and closes the channel
 * itself, and the copy loop repeats whole passes on the printer chosen at its start.
 */
#include "deal/printout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/columns.h"
#include "console/numbers.h"
#include "console/precision.h"
#include "console/printer_questions.h"
#include "deal/money_column.h"
#include "deal/summary.h"

namespace deal {

using console::at;
using console::Channel;
using console::extended;
using console::formatPlain;
using console::single;
using console::then;
using console::writeItems;
using console::writeRow;

namespace {

// --- the forms of the page ---

void writeEmptyLine(Channel& channel) { writeRow(channel, {}); }

// A count of zero or less writes nothing.
void writeEmptyLines(Channel& channel, int count) {
  for (int line = 0; line < count; ++line) writeEmptyLine(channel);
}

// A title and its underline, both at `column`, as every section opens.
void writeTitle(Channel& channel, int column, std::string_view title) {
  writeRow(channel, {at(column, title)});
  // One dash for each byte of the title, which matches its width as long as titles are plain
  // ASCII.
  writeRow(channel, {at(column, std::string(title.size(), '-'))});
}

// --- the vehicle and money page ---

void writeVehicleDescription(Channel& channel, const DealRecord& deal) {
  writeTitle(channel, 30, "VEHICLE DESCRIPTION");
  writeEmptyLine(channel);
  writeRow(channel, {then("Model Year: "), then(formatPlain(deal.modelYear)), at(23, "Make: "),
                     then(deal.make), at(50, "Model: "), then(deal.model)});
  writeRow(channel, {then("Body Style: "), then(deal.bodyStyle), at(38, "Ext. Color: "),
                     then(deal.exteriorColor)});
  writeRow(channel, {then("Top: "), then(deal.top), at(28, "Int. Color/Trim: "),
                     then(deal.interiorColorTrim), at(60, "New/Used: "), then(deal.newOrUsed)});
  writeEmptyLines(channel, 2);
}

// From the base price to the balance due: the stored totals of the record, the options listed.
void writeMoneyColumn(Channel& channel, const DealRecord& deal) {
  // The amounts run downwards as a sum would on paper, with rules above and below the subtotal and
  // around the balance due.
  writeMoneyLine(channel, money_label::kBasePrice, deal.basePrice);
  // The options total added up again here is the stored one; the column prints the stored
  // totals, as a retrieved deal holds them.
  writeOptionLines(channel, deal);
  writeMoneyLine(channel, money_label::kPreparation, deal.prepAndDestination);
  writeMoneyRule(channel);
  // Written as a row of its own because this label stands at column 40, while writeMoneyLine
  // starts its label at the start of the line.
  writeRow(channel, {at(kSubtotalLabelColumn, money_label::kSubtotal),
                     at(kMoneyColumn, money(deal.subtotal))});
  writeMoneyRule(channel);
  // Shown as a deduction: an allowance of 1500 is passed on as -1500.
  writeMoneyLine(channel, money_label::kTradeInAllowance, signChanged(deal.tradeInAllowance));
  // Without a debt on the trade the line is left out, so the column is one row shorter.
  if (deal.tradeBalanceOwed > 0.0F) {
    writeMoneyLine(channel, money_label::kBalanceOwed, deal.tradeBalanceOwed);
  }
  writeTaxFeesAndBalance(channel, deal);
  writeMoneyRule(channel);
}

void writeVehicleAndMoneyPage(Channel& channel, const DealRecord& deal) {
  writeVehicleDescription(channel, deal);
  writeMoneyColumn(channel, deal);
  // The page ends here even when neither the trade-in section nor the loan analysis follows; the
  // closing line then comes after the page end.
  channel.endPage();
}

// --- the trade-in section ---

constexpr std::size_t kRwd = kPowerEquipmentItems - 1;

// The items the trade vehicle has, on one line; the last item (RWD) ends that line itself, and a
// line end always follows the items, so an empty line comes after it.
void writePowerEquipmentLine(Channel& channel, const DealRecord& deal) {
  // Stops before the last table entry, which is handled apart below. An item added to the table
  // after RWD would take over that role.
  for (std::size_t item = 0; item < kRwd; ++item) {
    if (hasPowerEquipment(deal, item))
      writeItems(channel, {then(kPowerEquipment[item].printedLabel)});
  }
  if (hasPowerEquipment(deal, kRwd)) writeRow(channel, {then(kPowerEquipment[kRwd].printedLabel)});
  // With PS alone this ends the line PS stands on; with PS and RWD that line is already ended and
  // an empty one follows; with no items it gives just one empty line.
  writeEmptyLine(channel);
}

void writeTradeVehicle(Channel& channel, const DealRecord& deal) {
  writeTitle(channel, 29, "Trade Information");
  writeEmptyLine(channel);
  writeRow(channel, {then("Model Year: "), then(formatPlain(deal.tradeModelYear)), at(23, "Make: "),
                     then(deal.tradeMake), at(50, "Model: "), then(deal.tradeModel)});
  writeRow(channel, {then("Body Style: "), then(deal.tradeBodyStyle), at(50, "Ext. Color: "),
                     then(deal.tradeExteriorColor)});
  writeRow(channel, {then("Int. Color/Trim: "), then(deal.tradeInteriorColorTrim), at(50, "Top: "),
                     then(deal.tradeTop)});
  writeRow(channel, {then("Engine: "), then(deal.tradeEngine), at(50, "Trans.: "),
                     then(deal.tradeTransmission)});
  writeRow(channel, {then("Radio: "), then(deal.tradeRadio), at(28, "Mileage: "),
                     then(deal.tradeMileage), at(50, "V.I.N.: "), then(deal.tradeVin)});
  writeRow(channel, {then("Purch./When: "), then(deal.tradePurchasedFromWhen)});
  writeRow(channel, {then("Added Value Items: "), then(deal.tradeAddedValueItems)});
  // Both amounts are printed even when zero, unlike the balance owed in the money column.
  writeRow(channel, {then("Balance owed: "), then(money(deal.tradeBalanceOwed)), at(28, "A.C.V.: "),
                     then(money(deal.tradeAcv))});
}

void writeTradeEquipment(Channel& channel, const DealRecord& deal) {
  writeRow(channel, {at(33, "Power Equipment")});
  writeEmptyLine(channel);
  writePowerEquipmentLine(channel, deal);
  writeRow(channel, {at(28, "Miscellaneous Equiptment")});
  // The walk stops at the end word, which is not printed. Without one all five slots are written,
  // an empty slot as a row with no text.
  forEachEquipmentItem(deal, [&](const std::string& item) { writeRow(channel, {then(item)}); });
  writeEmptyLine(channel);
}

void writeTradeInSection(Channel& channel, const DealRecord& deal, const PrintoutHead& head) {
  writeTradeVehicle(channel, deal);
  writeTradeEquipment(channel, deal);
  // The allowance keeps its own sign here, while the money column shows it with the sign changed.
  writeRow(channel, {then("Appraiser: "), then(deal.appraiser), at(40, "Trade-in Allowance: "),
                     then(money(deal.tradeInAllowance))});
  writeEmptyLine(channel);
  writeRule(channel);
  // An optional addition by the caller; it runs only when the trade-in section is printed.
  if (head.writeAfterTradeInRule) head.writeAfterTradeInRule(channel);
}

// --- the loan analysis ---

void writeLoanAnalysis(Channel& channel, const DealRecord& deal) {
  writeTitle(channel, 34, "Loan Analysis");
  writeEmptyLines(channel, 2);
  writeRow(channel, {then("Loan Amount:"), then(money(deal.loanAmount))});
  writeEmptyLines(channel, 2);
  writeLoanHeading(channel);
  writeEmptyLine(channel);
  // Computed once and given to both writers, so the line about periods not shown is based on the
  // very rows printed above it.
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  writeLoanRows(channel, rows);
  writePeriodsNotShownLine(channel, deal, rows);
  writeEmptyLines(channel, 2);
  writeRow(channel, {then("Payments based on an interest rate of:"),
                     then(formatPlain(deal.interestRate)), then("percent")});
  writeEmptyLines(channel, 2);
}

}  // namespace

void writeRule(Channel& channel) { writeRow(channel, {then(std::string(79, '_'))}); }

// Returns the sum of the options it writes, for a caller that needs it; the money column ignores
// it. The sum is 0 when the first slot holds the end word.
float writeOptionLines(Channel& channel, const DealRecord& deal) {
  float optionsTotal = 0.0F;
  forEachOption(deal, [&](const OptionEntry& option) {
    writeMoneyLine(channel, option.description, option.cost);
    // Rounded to single after each option, so the sum depends on the slot order; adding everything
    // first and rounding once could give a different total.
    optionsTotal = single(extended(option.cost) + extended(optionsTotal));
  });
  return optionsTotal;
}

void printDealAnalysis(Channel& channel, const DealRecord& deal, console::Device printer,
                       const PrintoutHead& head) {
  channel.open(printer);
  if (head.writeHead) head.writeHead(channel);
  writeVehicleAndMoneyPage(channel, deal);
  // An empty trade-in answer counts as a trade, so the section is left out only for exactly "N" or
  // "n".
  if (tradeInUsed(deal)) writeTradeInSection(channel, deal, head);
  if (tableShown(deal)) writeLoanAnalysis(channel, deal);
  // Called for every deal, whichever of the two sections above were printed.
  writeNotIncludedLine(channel, deal);
  channel.endPage();
  // Closed at the end of each pass, since the next copy opens the channel again.
  channel.close();
}

bool printCopies(console::Console& console, Channel& channel, const DealRecord& deal,
                 const PrintoutHead& head) {
  // Asked once, before the loop: all copies go to the same printer, and the wait for it to be
  // ready is not repeated here between copies.
  const console::Device printer = console::askPrinterNumber(console);
  console::waitPrinterReady(console, console::PrinterReady::RedBoxOnClearedScreen);
  // A copy given up goes back to where it was asked for: the first to the caller, a further
  // one to "Another Copy".
  bool first = true;
  do {
    try {
      printDealAnalysis(channel, deal, printer, head);
    } catch (const console::GaveUp&) {
      // False means that not even the first copy came out. If the second is given up, control
      // falls through to the question again, and declining there still returns true.
      if (first) return false;
    }
    // Cleared after the first pass has succeeded, so that giving up a later copy no longer leaves
    // the function.
    first = false;
  } while (console::askAnotherCopy(console));
  return true;
}

}  // namespace deal
