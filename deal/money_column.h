// The money column of the deal worksheet: the amounts from the subtotal to the balance due, each
// under its label with the amount at column 56 in the money picture. The summary screen and the
// printed analysis both write it from here, to the Console or to channel 1, so screen and paper
// agree on every label and column.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deal/deal_record.h"

namespace deal {

// The money picture of every amount of the deal worksheet, on the screen and on paper.
inline constexpr std::string_view kMoneyPicture = "$#####.##";
// An amount in the money picture.
std::string money(float amount);
// The amount with its sign changed, as the allowance and the down payment are shown; a zero stays
// an ordinary zero, never a negated one.
float signChanged(float amount);
// The sales tax rate, held as a fraction, as the percentage it was typed as.
float percentOf(float fraction);

// Where every amount of the column starts.
inline constexpr int kMoneyColumn = 56;
// Where the printed subtotal's label stands.
inline constexpr int kSubtotalLabelColumn = 40;

// The labels of the column. The screen and the paper name the subtotal, the allowance and the
// balance owed on the trade each in their own words; the rest they share.
namespace money_label {
inline constexpr std::string_view kBasePrice = "Base Price:";
inline constexpr std::string_view kPreparation = "Preparation & Destination:";
inline constexpr std::string_view kSubtotal = "SubTotal:";
inline constexpr std::string_view kSubtotalOnScreen = "Base price + options + Preparation:";
inline constexpr std::string_view kTradeInAllowance = "Trade-in Allowance:";
inline constexpr std::string_view kTradeInAllowanceOnScreen = "Trade -in Allowance:";
inline constexpr std::string_view kBalanceOwed = "Balance Owed on Trade:";
inline constexpr std::string_view kBalanceOwedOnScreen = "Balance owed on Trade-in:";
inline constexpr std::string_view kSalesTax = "Sales Tax @";  // the rate and "%:" follow
inline constexpr std::string_view kRegistrationFee = "Registration Fee:";
inline constexpr std::string_view kDocumentFees = "Document Fees:";
inline constexpr std::string_view kDownPayment = "Down Payment:";
inline constexpr std::string_view kBalanceDue = "Balance Due:";
}  // namespace money_label

// Each line is written from the start of the current line and ended, on channel 1 (paper) or
// straight to the Console (the summary screen):
// a label from the start of the line, its amount at the money column;
template <typename Output>
void writeMoneyLine(Output& output, std::string_view label, float amount);
// the dashes under the amounts, as many as the money picture is wide;
template <typename Output>
void writeMoneyRule(Output& output);
// the sales tax with its rate, the two fees, the down payment, the dashes and the balance due.
template <typename Output>
void writeTaxFeesAndBalance(Output& output, const DealRecord& deal);

// A line of the column as data: an amount of the deal under its label (with its sign changed,
// as the allowance and the down payment are shown), the sales tax with its rate after the label,
// or the dashes under the amounts. A run of lines written from a table has as many lines as the
// table has entries, so a screen can count the rows the run takes.
enum class MoneyLineKind { Amount, SignChanged, SalesTax, Rule };
struct MoneyLine {
  MoneyLineKind kind;
  std::string_view label = {};
  float DealRecord::*amount = nullptr;
};

// The run that ends the column on the screen and on paper (writeTaxFeesAndBalance).
inline constexpr MoneyLine kTaxFeesAndBalanceLines[] = {
    {MoneyLineKind::SalesTax, money_label::kSalesTax, &DealRecord::salesTax},
    {MoneyLineKind::Amount, money_label::kRegistrationFee, &DealRecord::registrationFees},
    {MoneyLineKind::Amount, money_label::kDocumentFees, &DealRecord::documentsFees},
    {MoneyLineKind::SignChanged, money_label::kDownPayment, &DealRecord::downPayment},
    {MoneyLineKind::Rule},
    {MoneyLineKind::Amount, money_label::kBalanceDue, &DealRecord::balanceDue},
};

// The lines of the deal from a table, one line per entry, each as writeMoneyLine, writeMoneyRule
// or the sales tax line writes it.
template <typename Output>
void writeMoneyLines(Output& output, std::span<const MoneyLine> lines, const DealRecord& deal);

}  // namespace deal
