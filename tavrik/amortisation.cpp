#include "tavrik/amortisation.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/columns.h"
#include "console/entry.h"
#include "console/form.h"
#include "console/numbers.h"

namespace tavrik {

using console::at;
using console::Channel;
using console::Console;
using console::formatPicture;
using console::formatPlain;

namespace {

// A field wide enough for every amount the bounds of the answers allow.
constexpr std::string_view kWideAmountPicture = "####################.##";

// The answers "Enter choice" takes: continuous or prompted printout.
constexpr std::string_view kPrintoutChoices[] = {"c", "C", "u", "U"};

// A word of a heading line over a column, and where it starts, counted from the column's first
// place.
struct HeadingWord {
  int offset = 0;
  std::string_view text;  // empty: nothing over the column on this line
};

// How a column shows its value: the payment number whole, ending at the field's last place (a
// longer one runs on and the row continues below), or an amount with two decimals filling the
// field.
enum class FieldForm { WholeNumber, Amount };

// A column of the table: the place where its field starts, the field's width and form, the words
// of the two heading lines over it, and the value of the payment row it shows.
struct TableColumn {
  int place;
  int width;
  FieldForm form;
  HeadingWord top;
  HeadingWord bottom;
  float PaymentRow::*value;
};

constexpr TableColumn kColumns[] = {
    {1, 4, FieldForm::WholeNumber, {0, "PAYMENT"}, {0, "NUMBER"}, &PaymentRow::paymentNumber},
    {6, 10, FieldForm::Amount, {3, "OUTSTAND"}, {3, "BALANCE"}, &PaymentRow::balance},
    {16, 10, FieldForm::Amount, {3, "GROSS"}, {2, "PAYMENT"}, &PaymentRow::tablePayment},
    {27, 9, FieldForm::Amount, {3, "INT"}, {1, "PAYMENT"}, &PaymentRow::interestPart},
    {37, 9, FieldForm::Amount, {1, "EQUITY"}, {1, "PAYMENT"}, &PaymentRow::equityPart},
    {47, 11, FieldForm::Amount, {3, "CUM"}, {1, "INTEREST"}, &PaymentRow::totalInterest},
    {59, 10, FieldForm::Amount, {3, "CUM"}, {2, "EQUITY"}, &PaymentRow::totalEquity},
    {70, 11, FieldForm::Amount, {}, {3, "TOTAL"}, &PaymentRow::totalPaid},
};

// The rule under the headings, from column 1.
constexpr std::size_t kHeadingRuleLength = 79;

// Whether the words of a heading line stand in the order of their columns, a blank at least
// between two of them, all within the 80 columns of a line.
constexpr bool wordsFitInOrder(HeadingWord TableColumn::*line) {
  int lastEnd = -1;  // where the word before ends
  for (const TableColumn& column : kColumns) {
    const HeadingWord& word = column.*line;
    if (word.text.empty()) continue;
    const int start = column.place + word.offset;
    if (start < 1 || start < lastEnd + 2) return false;
    lastEnd = start + static_cast<int>(word.text.size()) - 1;
  }
  return lastEnd <= 80;
}
static_assert(wordsFitInOrder(&TableColumn::top) && wordsFitInOrder(&TableColumn::bottom));

// Whether the fields stand in order, none over the one before, all within the 80 columns.
constexpr bool fieldsFitInOrder() {
  int nextFree = 1;
  for (const TableColumn& column : kColumns) {
    if (column.width < 1 || column.place < nextFree) return false;
    nextFree = column.place + column.width;
  }
  return nextFree <= 81;
}
static_assert(fieldsFitInOrder());

// A heading line: its words over their columns, blanks between them, nothing after the last.
std::string headingLine(HeadingWord TableColumn::*line) {
  std::string text;
  for (const TableColumn& column : kColumns) {
    const HeadingWord& word = column.*line;
    if (word.text.empty()) continue;
    text.resize(static_cast<std::size_t>(column.place + word.offset - 1), ' ');
    text += word.text;
  }
  return text;
}

// A value in its column's field by the column's form.
std::string fieldText(const TableColumn& column, float value) {
  if (column.form == FieldForm::WholeNumber) {
    const auto digits = static_cast<std::ptrdiff_t>(console::plainText(value).size());
    return std::string(static_cast<std::size_t>(std::max<std::ptrdiff_t>(column.width - digits, 0)),
                       ' ') +
           formatPlain(value);
  }
  const std::string picture = std::string(static_cast<std::size_t>(column.width - 3), '#') + ".##";
  return formatPicture(picture, value);
}

// Ends the table: the page is ejected and channel 1 closed.
void finishTable(Channel& channel) {
  channel.endPage();
  channel.close();
}

// After a year's totals: an empty line when printing continuously; otherwise the RETURN/ESCAPE
// box on the screen. False when the user stops the table.
bool continueAfterYear(Console& console, Channel& channel, const LoanAnalysis& analysis) {
  if (analysis.continuousPrintout()) {
    channel.writeLine();
    return true;
  }
  console::drawBoxAtCursor(console, 18, " Press RETURN to continue - ESCAPE key to exit ");
  return console::awaitKey(console, {console::keys::kEnter, console::keys::kEscape}) ==
         console::keys::kEnter;
}

// A year's page: a cleared screen and the headings on channel 1. While printing, the screen
// says so on every page, so that a pause box or a printer message stands under the notice.
void startTablePage(Console& console, Channel& channel) {
  console.clearScreen();
  if (channel.isPrinter()) {
    console.placeCursor(12, 30);
    console.writeLine("Printing analysis...");
  }
  writeAmortisationHeadings(channel);
}

}  // namespace

std::string askPrintoutChoice(Console& console, float loanYears) {
  std::string choice;
  const console::Question question{
      17,  34, "Enter choice", &choice, {.exactAnswers = kPrintoutChoices, .clearsScreen = true},
      true};
  console::askOnScreen(console, question, [&] {
    console.placeCursor(12, 14);
    console.writeText("Enter [C] for continuous printout of all");
    console.writeText(formatPlain(paymentCountOf(loanYears)));
    console.writeLine("payments");
    console.placeCursor(15, 14);
    console.writeLine("Enter [U] to be prompted to continue printout");
  });
  return choice;
}

float askFirstPaymentMonth(Console& console) {
  for (;;) {
    console.lineEnd();
    console.tabTo(21);
    const float month =
        console::askNumber(console, "Enter number of first payment month (1-12)", true);
    if (month >= 1.0F && month <= 12.0F) return month;
  }
}

void runAmortisation(Console& console, Channel& channel, const LoanAnalysis& analysis) {
  const float firstMonth = askFirstPaymentMonth(console);
  LoanSchedule schedule(analysis.terms, firstMonth);
  startTablePage(console, channel);
  for (;;) {
    schedule.makePayment();
    writePaymentRow(channel, schedule);
    const bool yearEnd = schedule.closesYear();
    if (!yearEnd) schedule.reduceBalance();
    // A year ends at its year end, or early with the last payment.
    if (!yearEnd && !schedule.lastPaymentDone()) continue;
    writeYearTotals(channel, schedule.closeYear());
    const bool goOn = continueAfterYear(console, channel, analysis);
    if (!goOn || schedule.lastPaymentDone()) {
      finishTable(channel);
      return;
    }
    startTablePage(console, channel);
    schedule.reduceBalance();  // by the payment that closed the year
  }
}

void writeAmortisationHeadings(Channel& channel) {
  // Each line is written whole: one output step on the printer.
  channel.writeLine(headingLine(&TableColumn::top));
  channel.writeLine(headingLine(&TableColumn::bottom));
  channel.writeLine(std::string(kHeadingRuleLength, '-'));
}

void writePaymentRow(Channel& channel, LoanSchedule& schedule) {
  schedule.roundRowValues();
  const PaymentRow& row = schedule.row();
  std::vector<console::RowItem> items;
  for (const TableColumn& column : kColumns) {
    items.push_back(at(column.place, fieldText(column, row.*column.value)));
  }
  console::writeRow(channel, std::span<const console::RowItem>(items));
}

void writeYearTotals(Channel& channel, const YearTotals& totals) {
  channel.writeLine();
  channel.writeLine("Year #" + formatPlain(totals.yearNumber));
  channel.writeLine("Interest paid this year: $" + twoDecimalAmount(totals.yearInterest));
  channel.writeLine();
  channel.writeLine("Equity paid this year: $" + twoDecimalAmount(totals.yearEquity));
  if (channel.isPrinter()) {
    channel.writeLine();
    channel.writeLine();
  }
}

std::string twoDecimalAmount(float amount) {
  const std::string field = formatPicture(kWideAmountPicture, amount);
  const std::string digits = field.substr(field.find_first_not_of(' '));
  return digits.front() == '-' ? digits : " " + digits;
}

}  // namespace tavrik
