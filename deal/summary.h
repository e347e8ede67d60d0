// The "Summary Analysis" screen and the loan rows. The loan rows are written by one function that
// the screen and the printed analysis both use, so paper and screen agree.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/constant_text.h"
#include "console/screen.h"
#include "deal/deal_record.h"
#include "deal/money_column.h"
#include "deal/totals.h"

namespace deal {

// What a row says in place of its amounts when no payment can be computed for its period.
inline constexpr std::string_view kNoPaymentText = "No payment can be computed for this period";

// The lines the summary screen and the printed analysis share, written from the start of the
// current line, each ended, to channel 1 (paper) or straight to the Console (the summary screen):
// the heading of the loan table and its underline (kLoanHeadingLines);
inline constexpr int kLoanHeadingLines = 2;
template <typename Output>
void writeLoanHeading(Output& output);
// one line per row: the period in the plain form, then the payment, the total loan and the loan
// cost in the money picture, or kNoPaymentText in the payment's column; the heading and the rows
// are written from one table of the columns (summary.cpp);
template <typename Output>
void writeLoanRows(Output& output, const std::vector<LoanRow>& rows);
// after the rows, when the range reaches past the table's last row, the line that says how
// many periods are not shown (nothing otherwise);
template <typename Output>
void writePeriodsNotShownLine(Output& output, const DealRecord& deal,
                              const std::vector<LoanRow>& rows);
// the not-included line, when the deal has one (nothing otherwise).
template <typename Output>
void writeNotIncludedLine(Output& output, const DealRecord& deal);

// The summary screen from the top: under the title frame, from row 5, the stored totals as the
// money lines in the screen's words (the subtotal, the allowance and the balance owed on the
// trade, then the run that ends the money column); under them the loan amount with the interest
// rate, the loan table's heading, and from the next row the loan rows and the not-included line.
inline constexpr int kSummaryMoneyRow = 5;
inline constexpr MoneyLine kSummaryTradeLines[] = {
    {MoneyLineKind::Amount, money_label::kSubtotalOnScreen, &DealRecord::subtotal},
    {MoneyLineKind::SignChanged, money_label::kTradeInAllowanceOnScreen,
     &DealRecord::tradeInAllowance},
    {MoneyLineKind::Amount, money_label::kBalanceOwedOnScreen, &DealRecord::tradeBalanceOwed},
};
inline constexpr int kSummaryMoneyLines =
    static_cast<int>(std::size(kSummaryTradeLines) + std::size(kTaxFeesAndBalanceLines));
inline constexpr int kFirstSummaryLoanRow =
    kSummaryMoneyRow + kSummaryMoneyLines + /*the loan amount*/ 1 + kLoanHeadingLines;
// The row of the program's closing line under the summary ("Press ENTER for Analysis Menu", the
// printed-analysis question): nothing of the summary is ever written there.
inline constexpr int kClosingLineRow = 24;
// The summary screen's rows for the loan table's rows and the not-included line: from the first
// loan row to the row above the closing line.
inline constexpr int kSummaryLoanRows = kClosingLineRow - kFirstSummaryLoanRow;
static_assert(kSummaryLoanRows >= 2,
              "the summary screen holds a loan row beside the not-included line above the "
              "closing line");
// Where the prompt of the closing line starts, and its colours.
inline constexpr int kClosingLineColumn = 25;
inline constexpr console::Colours kClosingLineColours = console::kYellowOnRed;
// Sets the closing line's colours and puts the cursor where its prompt starts, for the prompt
// that Sorvane or Kelbrit writes there.
void startClosingLine(console::Console& console);

namespace detail {
// "At most ", `count` in digits, then `rest`: the characters of a notice stating a count that
// is a constant. `count` is 1 or more.
template <int count, std::size_t restSize>
constexpr auto atMostNotice(const char (&rest)[restSize]) {
  static_assert(count >= 1);
  return console::numberedText<count>("At most ", rest);
}
inline constexpr auto kPeriodsFitOnScreenText =
    atMostNotice<kSummaryLoanRows>(" loan periods fit on the summary screen");
inline constexpr auto kPeriodsFitWithLineText =
    atMostNotice<kSummaryLoanRows - 1>(" loan periods fit with the not-included line");
}  // namespace detail

// The notices of a longest period whose range does not fit on the summary screen: the loan
// rows the screen holds, and one fewer beside the not-included line.
inline constexpr std::string_view kPeriodsFitOnScreen =
    console::viewOf(detail::kPeriodsFitOnScreenText);
inline constexpr std::string_view kPeriodsFitWithLine =
    console::viewOf(detail::kPeriodsFitWithLineText);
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
