// Tax, finance and the loan summary: the tax and finance screen, the deal's totals, the loan
// table of a range of periods, and the "Summary Analysis" screen. The loan rows are computed by
// one function that the screen and the printed analysis both use, so paper and screen agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/channel.h"
#include "console/screen.h"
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

// The money picture of every amount of the deal worksheet, on the screen and on paper.
inline constexpr std::string_view kMoneyPicture = "$#####.##";
// An amount in the money picture.
std::string money(float amount);
// The amount with its sign changed, as the allowance and the down payment are shown; a zero stays
// an ordinary zero, never a negated one.
float signChanged(float amount);
// The sales tax rate, held as a fraction, as the percentage it was typed as.
float percentOf(float fraction);

// The tax and finance screen: a cleared screen under its title frame, and its six questions
// into the record; the sales-tax answer is taken only as "Y", "y", "N" or "n". The rate is
// stored as typed, a percentage, until computeDealTotals.
void enterTaxAndFinance(console::Console& console, DealRecord& deal);

// Turns the sales tax rate into a fraction and derives the options total, subtotal, sales tax,
// balance due and loan amount, each stored as a single, in that order. Once per entered deal.
void computeDealTotals(DealRecord& deal);

// The options total: the costs of the options before the end marker, added one by one.
float addUpOptions(const DealRecord& deal);

// Whether the summary and the printout show the loan table: a loan amount above zero and an
// interest rate and both periods other than zero.
bool tableShown(const DealRecord& deal);

// One row of the loan table: a period of the range with its payment, total loan and loan cost.
struct LoanRow {
  float period = 0.0F;  // years, as the range gives it
  bool computable = false;  // false: no payment exists for this period (the formula has none)
  float monthlyPayment = 0.0F;
  float totalLoan = 0.0F;
  float loanCost = 0.0F;
};
// What a row says in place of its amounts when no payment can be computed for its period.
inline constexpr std::string_view kNoPaymentText = "No payment can be computed for this period";

// The most rows one table has; a range reaching further stops there, so every range ends.
inline constexpr int kMostLoanRows = 40;

// The rows from the shortest to the longest period in steps of one year (none when the shortest
// is above the longest), each computed from its own period. Only meaningful when tableShown.
std::vector<LoanRow> computeLoanTable(const DealRecord& deal);

// The lines the summary screen and the printed analysis share, written from the start of the
// current line, each ended, to channel 1 (paper) or straight to the Console (the summary screen):
// the heading of the loan table and its underline;
template <typename Output>
void writeLoanHeading(Output& output);
// one line per row: the period in the plain form at column 1, then the payment at column 20,
// the total loan at 48 and the loan cost at 68 in the money picture, or kNoPaymentText at 20;
template <typename Output>
void writeLoanRows(Output& output, const std::vector<LoanRow>& rows);
// the not-included line, when the deal has one (nothing otherwise).
template <typename Output>
void writeNotIncludedLine(Output& output, const DealRecord& deal);

// The summary screen's rows for the loan table's rows and the not-included line: from the row
// under the table's underline (17) to the row above the program's closing line (24).
inline constexpr int kSummaryLoanRows = 7;
// The notices of a longest period whose range does not fit on the summary screen.
inline constexpr std::string_view kSevenPeriodsFit =
    "At most 7 loan periods fit on the summary screen";
inline constexpr std::string_view kSixPeriodsFit =
    "At most 6 loan periods fit with the not-included line";
// Why `longest` cannot be the longest period of a deal whose other answers are entered: empty
// when the summary screen of the deal holds its rows (and its not-included line) above the
// closing line, one of the notices above when it does not. The deal's totals are worked out on
// a copy; the deal is left as it is.
std::string_view longestPeriodRefusal(const DealRecord& entered, float longest);

// The "Summary Analysis" screen from the values held in the record (the totals are shown as
// stored, never recomputed); the loan table is computed afresh. The cursor is left on the line
// after the last one written; more lines than the screen holds scroll it.
void showSummaryAnalysis(console::Console& console, const DealRecord& deal);

}  // namespace deal
