#include "tavrik/amortisation.h"

#include <algorithm>
#include <cstddef>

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
using console::then;

namespace {

// A field wide enough for every amount the bounds of the answers allow.
constexpr std::string_view kWideAmountPicture = "####################.##";

// The answers "Enter choice" takes: continuous or prompted printout.
constexpr std::string_view kPrintoutChoices[] = {"c", "C", "u", "U"};

// The three heading lines, each written whole (one output step on the printer).
constexpr std::string_view kHeadings[] = {
    "PAYMENT OUTSTAND  GROSS      INT     EQUITY      CUM         CUM",
    "NUMBER  BALANCE  PAYMENT   PAYMENT   PAYMENT   INTEREST     EQUITY      TOTAL",
    "-------------------------------------------------------------------------------",
};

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
  for (std::string_view heading : kHeadings) channel.writeLine(heading);
}

void writePaymentRow(Channel& channel, LoanSchedule& schedule) {
  schedule.roundRowValues();
  const PaymentRow& row = schedule.row();
  // The payment number ends in column 4; a longer one runs on and the row continues below.
  const auto digits = static_cast<std::ptrdiff_t>(console::plainText(row.paymentNumber).size());
  const std::string number =
      std::string(static_cast<std::size_t>(std::max<std::ptrdiff_t>(4 - digits, 0)), ' ') +
      formatPlain(row.paymentNumber);
  console::writeRow(channel, {then(number), at(6, formatPicture("#######.##", row.balance)),
                              at(16, formatPicture("#######.##", row.tablePayment)),
                              at(27, formatPicture("######.##", row.interestPart)),
                              at(37, formatPicture("######.##", row.equityPart)),
                              at(47, formatPicture("########.##", row.totalInterest)),
                              at(59, formatPicture("#######.##", row.totalEquity)),
                              at(70, formatPicture("########.##", row.totalPaid))});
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
