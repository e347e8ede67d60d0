#include "tavrik/tavrik.h"

#include "console/entry.h"
#include "console/numbers.h"
#include "tavrik/amortisation.h"

namespace tavrik {

using console::Channel;
using console::Console;
using console::formatPicture;
using console::formatPlain;

namespace {

const console::Banner kBanner{
    "  LOAN ANALYSIS ",
    "   Version 2.7  ",
    "  Copyright (c) Tavrik Loan Works ",
    "  Monthly payments & amortisation ",
};

constexpr int kNoticeColumn = 20;
constexpr int kNoticeWidth = 60;

void showNotice(Console& console, int row, std::string_view notice) {
  console.placeCursor(row, kNoticeColumn);
  console.writeText(std::string(kNoticeWidth, ' '));
  console.placeCursor(row, kNoticeColumn);
  console.writeText(notice);
}

void clearNotice(Console& console, int row) {
  console.placeCursor(row, kNoticeColumn);
  console.writeText(std::string(kNoticeWidth, ' '));
}

// One summary line from column 23, and the empty line after it.
void writeSummaryLine(Channel& channel, std::string_view label, const std::string& value) {
  channel.writeLine(std::string(22, ' ') + std::string(label) + value);
  channel.writeLine();
}

LoanAnalysis askLoanTerms(Console& console) {
  LoanAnalysis analysis;
  analysis.terms.loanAmount = askLoanValue(console, kAmountQuestion);
  analysis.terms.ratePercent = askLoanValue(console, kRateQuestion);
  analysis.terms.loanYears = askLoanValue(console, kYearsQuestion);
  return analysis;
}

}  // namespace

void runTavrik(Console& console, Channel& channel) {
  console::installRecovery(channel.recovery());
  console::startConsole(console, false);
  console::showTitleBanner(console, kBanner);
  runLoanAnalysis(console, channel);
}

void runLoanAnalysis(Console& console, Channel& channel) {
  console.setColours(7, 1);
  for (;;) {
    LoanAnalysis analysis = askLoanTerms(console);
    analysis.outputChoice =
        console::askOutputDevice(console, channel, {false, [&] {
                                   analysis.printoutChoice = askPrintoutChoice(console, analysis.terms.loanYears);
                                   console::waitPrinterReady(console, console::PrinterReady::ReturnBoxBelowCursor);
                                 }});
    analysis.summary = computeLoanSummary(analysis.terms);
    console.clearScreen();
    writeLoanSummary(channel, analysis);
    if (askAmortisationTable(console)) {
      runAmortisation(console, channel, analysis);
    } else {
      ejectPage(channel);
      channel.close();
    }
    if (!askAnotherLoanAnalysis(console)) console::exitProgram(console, std::nullopt);
    if (channel.isOpen()) channel.close();
    console::installRecovery(channel.recovery());
  }
}

float askLoanValue(Console& console, const LoanQuestion& question) {
  const int noticeRow = question.row + 1;
  std::string_view notice;
  bool noticeShown = false;
  for (;;) {
    if (question.clearsScreen) {
      console.clearScreen();
      noticeShown = false;
    }
    if (!notice.empty()) {
      showNotice(console, noticeRow, notice);
      noticeShown = true;
    }
    console.placeCursor(question.row, 20);
    const float value = console::askNumber(console, question.text);
    if (value <= 0.0F) {
      notice = {};
      continue;
    }
    notice = question.refusal(value);
    if (notice.empty()) {
      if (noticeShown) clearNotice(console, noticeRow);
      return value;
    }
  }
}

void writeLoanSummary(Channel& channel, const LoanAnalysis& analysis) {
  const LoanTerms& terms = analysis.terms;
  const LoanSummary& summary = analysis.summary;
  for (int i = 0; i < 5; ++i) channel.writeLine();
  writeSummaryLine(channel, " Amount of loan is: ", formatPicture("$#######.##", terms.loanAmount));
  writeSummaryLine(channel, " Annual interest rate is: ", formatPlain(terms.ratePercent) + "%");
  writeSummaryLine(channel, " Number of monthly payments: ", formatPlain(summary.paymentCount));
  writeSummaryLine(channel, " Monthly payment amount: ", formatPicture("$######.##", summary.monthlyPayment));
  writeSummaryLine(channel, " Total repayment amount: ",
                   formatPicture("$########.##", summary.totalRepayment));
  writeSummaryLine(channel, " Total cost of loan: ", formatPicture("$########.##", summary.loanCost));
  if (analysis.toPrinter()) channel.writeLine();
}

bool askAmortisationTable(Console& console) {
  console.lineEnd();
  console::drawBoxAtCursor(console, 20, " Do you want an Amoritization table Y/N ");
  const console::Key answer = console::awaitKey(console, {"Y", "y", "N", "n"});
  return answer == "Y" || answer == "y";
}

bool askAnotherLoanAnalysis(Console& console) {
  console.clearScreen();
  console.placeCursor(12, 29);
  console.writeLine("Run another analysis Y/N");
  const console::Key answer = console::awaitKey(console, {"Y", "y", "N", "n"});
  return answer == "Y" || answer == "y";
}

}  // namespace tavrik
