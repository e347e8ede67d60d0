/*
 * Runs the loan calculator from banner to exit. Each pass of runLoanAnalysis fills a LoanAnalysis
 * with the terms, and reportLoanAnalysis adds the output choice and the computed figures before
 * writing them. Figures go to the channel, which may be the screen or a printer, while questions
 * go to the console. The device must be chosen before the summary is written, and the terms must
 * be known before the printout choice is asked.
 */
#include "tavrik/tavrik.h"

#include "console/entry.h"
#include "console/form.h"
#include "console/numbers.h"
#include "console/program.h"
#include "tavrik/amortisation.h"

namespace tavrik {

using console::Channel;
using console::Console;
using console::formatPicture;
using console::formatPlain;

namespace {

// A line with an odd number of characters does not compile; the trailing blank brings the first
// one to 16.
constexpr console::Banner kBanner{
    "  LOAN ANALYSIS ",
    "   Version 2.7  ",
    "  Copyright (c) Tavrik Loan Works ",
    "  Monthly payments & amortisation ",
};

// Where the loan questions are asked, and their notices shown.
constexpr int kQuestionColumn = 20;

// Zero fails, as do negative answers; the refusal functions expect a value above zero.
bool isGreaterThanZero(float value) { return value > 0.0F; }

// One summary line from column 23, and the empty line after it.
void writeSummaryLine(Channel& channel, std::string_view label, const std::string& value) {
  channel.writeLine(std::string(22, ' ') + std::string(label) + value);
  channel.writeLine();
}

}  // namespace

void runTavrik(Console& console, Channel& channel) {
  console::startProgram(console, channel, kBanner, /*withBorder=*/false);
  runLoanAnalysis(console, channel);
}

void runLoanAnalysis(Console& console, Channel& channel) {
  console.setColours(kAnalysisColours);
  for (;;) {
    // Built anew inside the loop, so that no printout choice of an earlier printer run is left
    // when the screen is chosen next.
    LoanAnalysis analysis;
    analysis.terms = askLoanTerms(console);
    try {
      reportLoanAnalysis(console, channel, analysis);
    } catch (const console::GaveUp&) {
      // The copy given up: on to the next question with nothing more of it sent.
    }
    // exitProgram unwinds, so declining leaves the loop here.
    if (!askAnotherLoanAnalysis(console)) console::exitProgram(console, std::nullopt);
    if (channel.isOpen()) channel.close();
  }
}

void reportLoanAnalysis(Console& console, Channel& channel, LoanAnalysis& analysis) {
  analysis.outputChoice = console::askOutputDevice(
      console, channel,
      {false, [&] {
         analysis.printoutChoice = askPrintoutChoice(console, analysis.terms.loanYears);
         console::waitPrinterReady(console, console::PrinterReady::ReturnBoxBelowCursor);
       }});
  analysis.summary = computeLoanSummary(analysis.terms);
  console.clearScreen();
  writeLoanSummary(channel, analysis);
  if (askAmortisationTable(console)) {
    runAmortisation(console, channel, analysis);
  } else {
    // Without a table the page ends here; runAmortisation closes the channel itself.
    channel.endPage();
    channel.close();
  }
}

LoanTerms askLoanTerms(Console& console) {
  LoanTerms terms;
  // The answers are stored through these pointers, so terms has to outlive askQuestions.
  const console::Question questions[] = {
      {8,
       kQuestionColumn,
       "Total Amount of your loan: $",
       &terms.loanAmount,
       {.inRange = isGreaterThanZero, .bound = amountRefusal, .clearsScreen = true}},
      {10,
       kQuestionColumn,
       "Enter interest rate (EX 13=13%):",
       &terms.ratePercent,
       {.inRange = isGreaterThanZero, .bound = rateRefusal}},
      {12,
       kQuestionColumn,
       "How many years will the loan be for:",
       &terms.loanYears,
       {.inRange = isGreaterThanZero, .bound = termRefusal}},
  };
  console::askQuestions(console, questions);
  return terms;
}

void writeLoanSummary(Channel& channel, const LoanAnalysis& analysis) {
  const LoanTerms& terms = analysis.terms;
  const LoanSummary& summary = analysis.summary;
  // Five empty lines put the first figure on row 6; with the empty line after each, the six stand
  // on rows 6, 8, 10, 12, 14 and 16.
  for (int i = 0; i < 5; ++i) channel.writeLine();
  writeSummaryLine(channel, " Amount of loan is: ", formatPicture("$#######.##", terms.loanAmount));
  writeSummaryLine(channel, " Annual interest rate is: ", formatPlain(terms.ratePercent) + "%");
  writeSummaryLine(channel, " Number of monthly payments: ", formatPlain(summary.paymentCount));
  writeSummaryLine(
      channel, " Monthly payment amount: ", formatPicture("$######.##", summary.monthlyPayment));
  writeSummaryLine(
      channel, " Total repayment amount: ", formatPicture("$########.##", summary.totalRepayment));
  writeSummaryLine(channel,
                   " Total cost of loan: ", formatPicture("$########.##", summary.loanCost));
  if (channel.isPrinter()) channel.writeLine();
}

bool askAmortisationTable(Console& console) {
  console.lineEnd();
  console::drawBoxAtCursor(console, 20, " Do you want an Amoritization table Y/N ");
  return console::awaitYesNo(console);
}

bool askAnotherLoanAnalysis(Console& console) {
  console.clearScreen();
  // 24 characters from column 29 are centred on 80 columns, with 28 free on either side.
  console.placeCursor(12, 29);
  console.writeLine("Run another analysis Y/N");
  return console::awaitYesNo(console);
}

}  // namespace tavrik
