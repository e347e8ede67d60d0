/*
 * Turns amounts of a deal into lines of a label and a formatted amount. A table drives the longer
 * runs: the kind of an entry picks the line writer, and its member pointer picks the field read
 * from the record. The record is only read, and each line goes to the output as soon as it is
 * formed.
 */
#include "deal/money_column.h"

#include <string>

#include "console/channel.h"
#include "console/columns.h"
#include "console/numbers.h"
#include "console/precision.h"
#include "console/screen.h"

namespace deal {

using console::at;
using console::Channel;
using console::Console;
using console::then;
using console::writeRow;

std::string money(float amount) { return console::formatPicture(kMoneyPicture, amount); }

// Subtracting from zero gives +0 for a zero amount, where a unary minus would give -0.
float signChanged(float amount) { return console::single(0.0L - console::extended(amount)); }

// A fraction of 0.0625 gives 6.25.
float percentOf(float fraction) { return console::single(console::extended(fraction) * 100.0L); }

template <typename Output>
void writeMoneyLine(Output& output, std::string_view label, float amount) {
  writeRow(output, {then(label), at(kMoneyColumn, money(amount))});
}

template <typename Output>
void writeMoneyRule(Output& output) {
  // The width follows the picture, now nine characters, so the dashes stay under the amounts if
  // the picture changes.
  writeRow(output, {at(kMoneyColumn, std::string(kMoneyPicture.size(), '-'))});
}

namespace {

template <typename Output>
void writeSalesTaxLine(Output& output, std::string_view label, float amount,
                       const DealRecord& deal) {
  // The rate must already be held as a fraction; a rate still standing as the typed 6.25 would
  // come out as 625.
  writeRow(output, {then(label), then(console::formatPlain(percentOf(deal.salesTaxRate))),
                    then("%:"), at(kMoneyColumn, money(amount))});
}

}  // namespace

template <typename Output>
void writeMoneyLines(Output& output, std::span<const MoneyLine> lines, const DealRecord& deal) {
  for (const MoneyLine& line : lines) {
    switch (line.kind) {
      case MoneyLineKind::Amount:
        writeMoneyLine(output, line.label, deal.*line.amount);
        break;
      case MoneyLineKind::SignChanged:
        writeMoneyLine(output, line.label, signChanged(deal.*line.amount));
        break;
      case MoneyLineKind::SalesTax:
        writeSalesTaxLine(output, line.label, deal.*line.amount, deal);
        break;
      // A rule entry leaves its member pointer null, so this case must not read an amount through
      // it.
      case MoneyLineKind::Rule:
        writeMoneyRule(output);
        break;
    }
  }
}

template <typename Output>
void writeTaxFeesAndBalance(Output& output, const DealRecord& deal) {
  writeMoneyLines(output, kTaxFeesAndBalanceLines, deal);
}

// The header only declares the templates, so other sources can link only with the outputs
// instantiated here; a further output type needs its own set of these lines.
template void writeMoneyLine(Channel&, std::string_view, float);
template void writeMoneyLine(Console&, std::string_view, float);
template void writeMoneyRule(Channel&);
template void writeMoneyRule(Console&);
template void writeMoneyLines(Channel&, std::span<const MoneyLine>, const DealRecord&);
template void writeMoneyLines(Console&, std::span<const MoneyLine>, const DealRecord&);
template void writeTaxFeesAndBalance(Channel&, const DealRecord&);
template void writeTaxFeesAndBalance(Console&, const DealRecord&);

}  // namespace deal
