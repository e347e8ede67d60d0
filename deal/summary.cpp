// The longest period the summary screen holds, the lines the summary screen and the printed
// analysis share, and the "Summary Analysis" screen.
#include "deal/summary.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/channel.h"
#include "console/columns.h"
#include "console/numbers.h"
#include "deal/money_column.h"

namespace deal {

using console::at;
using console::Channel;
using console::Console;
using console::then;
using console::writeRow;

std::string_view longestPeriodRefusal(const DealRecord& entered, float longest) {
  DealRecord deal = entered;
  deal.longestPeriod = longest;
  computeDealTotals(deal);
  if (!tableShown(deal)) return {};
  const bool withLine = notIncludedLine(deal).has_value();
  const auto lines = static_cast<int>(computeLoanTable(deal).size()) + (withLine ? 1 : 0);
  if (lines <= kSummaryLoanRows) return {};
  return withLine ? kPeriodsFitWithLine : kPeriodsFitOnScreen;
}

// --- the lines shared with the printed analysis ---

namespace {

// Where a column's heading stands over its field: from the field's first place, or ending with
// its last.
enum class HeadingAlign { Left, Right };

// A column of the loan table: the place where its field starts, the field's width, and the
// heading over it, underlined by as many dashes as it has characters.
struct LoanColumn {
  int place;
  int width;
  std::string_view heading;
  HeadingAlign align;

  [[nodiscard]] constexpr int headingPlace() const {
    return align == HeadingAlign::Left ? place : place + width - static_cast<int>(heading.size());
  }
};

constexpr auto kMoneyWidth = static_cast<int>(kMoneyPicture.size());
// The period in the plain form, as wide as that is; the amounts in the money picture.
constexpr LoanColumn kPeriodColumn{
    .place = 1, .width = 0, .heading = "Years", .align = HeadingAlign::Left};
constexpr LoanColumn kPaymentColumn{
    .place = 20, .width = kMoneyWidth, .heading = "Payment", .align = HeadingAlign::Right};
constexpr LoanColumn kTotalLoanColumn{
    .place = 48, .width = kMoneyWidth, .heading = "Total Loan", .align = HeadingAlign::Left};
constexpr LoanColumn kLoanCostColumn{
    .place = 68, .width = kMoneyWidth, .heading = "Loan Cost", .align = HeadingAlign::Left};
constexpr LoanColumn kLoanColumns[] = {kPeriodColumn, kPaymentColumn, kTotalLoanColumn,
                                       kLoanCostColumn};

// A line of the heading: each column's heading, or its underline, at the heading's place.
template <typename Output>
void writeHeadingLine(Output& output, bool underline) {
  std::vector<console::RowItem> items;
  for (const LoanColumn& column : kLoanColumns) {
    items.push_back(at(column.headingPlace(), underline ? std::string(column.heading.size(), '-')
                                                        : std::string(column.heading)));
  }
  writeRow(output, std::span<const console::RowItem>(items));
}

}  // namespace

template <typename Output>
void writeLoanHeading(Output& channel) {
  writeHeadingLine(channel, false);
  writeHeadingLine(channel, true);
}

template <typename Output>
void writeLoanRows(Output& channel, const std::vector<LoanRow>& rows) {
  for (const LoanRow& row : rows) {
    const std::string period = console::formatPlain(row.period);
    if (!row.computable) {
      writeRow(channel,
               {at(kPeriodColumn.place, period), at(kPaymentColumn.place, kNoPaymentText)});
      continue;
    }
    writeRow(channel,
             {at(kPeriodColumn.place, period), at(kPaymentColumn.place, money(row.monthlyPayment)),
              at(kTotalLoanColumn.place, money(row.totalLoan)),
              at(kLoanCostColumn.place, money(row.loanCost))});
  }
}

namespace {

// A number of the line in words: the plain form without its blanks.
std::string inWords(float value) {
  std::string text = console::plainText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

template <typename Output>
void writePeriodsNotShownLine(Output& channel, const DealRecord& deal,
                              const std::vector<LoanRow>& rows) {
  const std::optional<PeriodsNotShown> notShown = periodsNotShown(deal, rows);
  if (!notShown) return;
  const std::string line =
      notShown->count == 1.0F
          ? "1 more loan period (" + inWords(notShown->first) + " years) is not shown"
          : inWords(notShown->count) + " more loan periods (" + inWords(notShown->first) + " to " +
                inWords(notShown->last) + " years) are not shown";
  writeRow(channel, {at(1, line)});
}

template <typename Output>
void writeNotIncludedLine(Output& channel, const DealRecord& deal) {
  // Empty when all is financed or the amount is zero. With only the fees left out, 50 for
  // registration and 25 for documents give one line with 75.
  if (const std::optional<NotIncludedLine> line = notIncludedLine(deal)) {
    writeRow(channel, {at(1, line->message), then(money(line->amount))});
  }
}

template void writeLoanHeading(Channel&);
template void writeLoanHeading(Console&);
template void writeLoanRows(Channel&, const std::vector<LoanRow>&);
template void writeLoanRows(Console&, const std::vector<LoanRow>&);
template void writePeriodsNotShownLine(Channel&, const DealRecord&, const std::vector<LoanRow>&);
template void writePeriodsNotShownLine(Console&, const DealRecord&, const std::vector<LoanRow>&);
template void writeNotIncludedLine(Channel&, const DealRecord&);
template void writeNotIncludedLine(Console&, const DealRecord&);

// --- the summary screen ---

namespace {

// The stored totals leading to the balance due, each line from column 1 (kSummaryMoneyLines).
void writeTotals(Console& screen, const DealRecord& deal) {
  writeMoneyLines(screen, kSummaryTradeLines, deal);
  writeTaxFeesAndBalance(screen, deal);
}

// The loan amount with the interest rate, the heading, and one line per period.
void writeLoanTable(Console& screen, const DealRecord& deal) {
  writeRow(screen, {at(1, "Loan Amount:"), then(money(deal.loanAmount)), at(33, "Interest rate:"),
                    then(console::formatPlain(deal.interestRate)), then("%")});
  writeLoanHeading(screen);
  const std::vector<LoanRow> rows = computeLoanTable(deal);
  writeLoanRows(screen, rows);
  writePeriodsNotShownLine(screen, deal, rows);
}

}  // namespace

void startClosingLine(Console& console) {
  console.setColours(kClosingLineColours);
  console.placeCursor(kClosingLineRow, kClosingLineColumn);
}

void showSummaryAnalysis(Console& console, const DealRecord& deal) {
  console.setColours(console::kQuestionColours);
  console.clearScreen();
  console::drawTitleFrame(console, "Summary Analysis", 35);
  // Row 24 is the closing line's: a stored range longer than the screen holds scrolls above it.
  console.setTextWindow(1, kClosingLineRow);
  console.placeCursor(kSummaryMoneyRow, 1);
  writeTotals(console, deal);
  if (tableShown(deal)) writeLoanTable(console, deal);
  writeNotIncludedLine(console, deal);
  const int row = console.row();
  console.setTextWindow(1, console::kRows);
  console.placeCursor(row, 1);
}

}  // namespace deal
