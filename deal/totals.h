// The deal's totals and the loan table: what the loan leaves out, the totals derived from the
// entered amounts, and the rows of payments over a range of periods. Plain arithmetic over the
// record; the summary screen and the printed analysis show what these give.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "deal/deal_record.h"

namespace deal {

// Which of the sales tax and the two fees the loan leaves out.
enum class LoanInclusion { AllIncluded, SalesTaxOut, FeesOut, BothOut };
LoanInclusion loanInclusionOf(const DealRecord& deal);

// What stays out of the loan, as the line that says so: its message, directly followed by the
// amount in the money picture. Empty when everything is financed or the amount is zero.
struct NotIncludedLine {
  std::string_view message;
  float amount = 0.0F;
};
std::optional<NotIncludedLine> notIncludedLine(const DealRecord& deal);

// Turns the sales tax rate into a fraction and derives the options total, subtotal, sales tax,
// balance due and loan amount, each stored as a single, in that order. Once per entered deal.
void computeDealTotals(DealRecord& deal);

// Whether every total the summary and the printout show stays finite once the totals are
// computed from `entered`'s amounts: the options total, subtotal, sales tax, balance due, loan
// amount and the amount the loan leaves out. The loan table's rows stand apart: a row whose
// payment goes beyond the single range is one without a payment.
bool totalsStayFinite(DealRecord entered);

// The options total: the costs of the options before the end marker, added one by one.
float addUpOptions(const DealRecord& deal);

// Whether the summary and the printout show the loan table: a loan amount above zero and an
// interest rate and both periods other than zero.
bool tableShown(const DealRecord& deal);

// One row of the loan table: a period of the range with its payment, total loan and loan cost.
struct LoanRow {
  float period = 0.0F;      // years, as the range gives it
  bool computable = false;  // false: no payment exists for this period (the formula has none)
  float monthlyPayment = 0.0F;
  float totalLoan = 0.0F;
  float loanCost = 0.0F;
};

// The most rows one table has; a range reaching further stops there, so every range ends.
inline constexpr int kMostLoanRows = 40;

// The periods of a range that reaches past the table's last row: how many, the first and the
// last, each in years.
struct PeriodsNotShown {
  float count = 0.0F;
  float first = 0.0F;
  float last = 0.0F;
};
// Empty when `rows` (the deal's loan table) hold the whole range.
std::optional<PeriodsNotShown> periodsNotShown(const DealRecord& deal,
                                               const std::vector<LoanRow>& rows);

// The rows from the shortest to the longest period in steps of one year (none when the shortest
// is above the longest), each computed from its own period. Only meaningful when tableShown.
std::vector<LoanRow> computeLoanTable(const DealRecord& deal);

}  // namespace deal
