// Tavrik's printouts on a fake printer: the exact bytes of the summary and the table, the
// prompted printout, and a printer that runs out of paper in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/system_binding.h"
#include "tavrik/amortisation.h"
#include "tavrik/schedule.h"
#include "tavrik/tavrik.h"
#include "tests/support/print_job.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_compare.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

using namespace test_support;

namespace tavrik {
namespace {

using console::ProgramEnd;

// 300 at 12 % over a quarter of a year: three payments, the first in December.
const std::string kShortLoanKeys = " 300\r12\r.25\rp";

const std::string kBlanks22(22, ' ');

const std::string kShortLoanSummary = "\r\n\r\n\r\n\r\n\r\n" + kBlanks22 +
                                      " Amount of loan is: $    300.00\r\n\r\n" + kBlanks22 +
                                      " Annual interest rate is:  12 %\r\n\r\n" + kBlanks22 +
                                      " Number of monthly payments:  3 \r\n\r\n" + kBlanks22 +
                                      " Monthly payment amount: $   102.01\r\n\r\n" + kBlanks22 +
                                      " Total repayment amount: $     306.03\r\n\r\n" + kBlanks22 +
                                      " Total cost of loan: $       6.03\r\n\r\n" + "\r\n";

const std::string kHeadings =
    "PAYMENT OUTSTAND  GROSS      INT     EQUITY      CUM         CUM\r\n"
    "NUMBER  BALANCE  PAYMENT   PAYMENT   PAYMENT   INTEREST     EQUITY      TOTAL\r\n"
    "-------------------------------------------------------------------------------\r\n";

const std::string kRow1 =
    "   1     300.00    102.01      3.00     99.01        3.00      99.01      102.01\r\n";
const std::string kRow2 =
    "   2     200.99    102.01      2.01    100.00        5.01     199.01      204.02\r\n";
// The last payment is lowered by the cent the equity column would overshoot.
const std::string kRow3 =
    "   3     100.99    102.00      1.01    100.99        6.02     300.00      306.02\r\n";

const std::string kYear1 =
    "\r\nYear # 1 \r\nInterest paid this year: $ 3.00\r\n\r\nEquity paid this year: $ 99.01\r\n"
    "\r\n\r\n";
const std::string kYear2 =
    "\r\nYear # 2 \r\nInterest paid this year: $ 3.02\r\n\r\nEquity paid this year: $ 200.99\r\n"
    "\r\n\r\n";

class TavrikPrinterTest : public testing::Test, protected test_support::ScriptedRun {
 protected:
  ProgramEnd run() { return ScriptedRun::run(runTavrik); }
  std::string trimmedRow(int row) const { return test_support::trimmedRow(console, row); }
};

TEST_F(TavrikPrinterTest, TheSummaryAloneEndsWithAFormFeedWhenNoTableIsWanted) {
  terminal.type(kShortLoanKeys + "c\r\rnn");
  EXPECT_EQ(run().status, 0);
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + "\f\r\n");
  EXPECT_EQ(binding.printerOpens(), 1);
  EXPECT_EQ(binding.printerCloses(), 1);
}

TEST_F(TavrikPrinterTest, AContinuousPrintoutRunsOnWithHeadingsEveryYear) {
  terminal.type(kShortLoanKeys + "c\r\ry12\rn");
  EXPECT_EQ(run().status, 0);
  const std::string expected = kShortLoanSummary +                    //
                               kHeadings + kRow1 + kYear1 + "\r\n" +  //
                               kHeadings + kRow2 + kRow3 + kYear2 + "\r\n" + "\f\r\n";
  EXPECT_EQ(binding.printed(1), expected);
  EXPECT_EQ(binding.printerCloses(), 1);
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(TavrikPrinterTest, EveryYearsPageOfAPrintoutShowsThePrintingNotice) {
  // At the pause after the second year (the first has one payment, the second ends early).
  terminal.type(" 1000\r12\r2\rpu\r\ry12\r\r");
  EXPECT_THROW(run(), ScriptExhausted);
  EXPECT_EQ(trimmedRow(12), std::string(29, ' ') + "Printing analysis...");
  EXPECT_EQ(trimmedRow(14),
            std::string(17, ' ') + "\u2551 Press RETURN to continue - ESCAPE key to exit \u2551");
  for (int row : {1, 2, 3, 11, 16}) EXPECT_EQ(trimmedRow(row), "") << row;
}

TEST_F(TavrikPrinterTest, APromptedPrintoutPausesAfterEachYear) {
  terminal.type(kShortLoanKeys + "U\r\ry12\r");
  EXPECT_THROW(run(), ScriptExhausted);
  // Waiting after the first year: its totals are printed, the next year is not.
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + kHeadings + kRow1 + kYear1);
  EXPECT_EQ(trimmedRow(14),
            std::string(17, ' ') + "\u2551 Press RETURN to continue - ESCAPE key to exit \u2551");
}

TEST_F(TavrikPrinterTest, ReturnAtThePausePrintsTheNextYearWithoutAnEmptyLineBetween) {
  terminal.type(kShortLoanKeys + "u\r\ry12\r\r\rn");
  EXPECT_EQ(run().status, 0);
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + kHeadings + kRow1 + kYear1 + kHeadings + kRow2 +
                                    kRow3 + kYear2 + "\f\r\n");
}

TEST_F(TavrikPrinterTest, EscapeAtThePauseEjectsThePageAndClosesThePrinter) {
  terminal.type(kShortLoanKeys + "u\r\ry12\r\x1bn");
  EXPECT_EQ(run().status, 0);
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + kHeadings + kRow1 + kYear1 + "\f\r\n");
  EXPECT_EQ(binding.printerCloses(), 1);
}

TEST_F(TavrikPrinterTest, AnotherAnalysisOnTheScreenForgetsThePrinterAndTheContinuousChoice) {
  // A continuous printout without a table, then the same loan on the screen with its table.
  terminal.type(kShortLoanKeys + "c\r\rny" + " 300\r12\r.25\rsy12\r");
  EXPECT_THROW(run(), ScriptExhausted);
  // The second analysis printed nothing: the first one's page alone, ejected once.
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + "\f\r\n");
  EXPECT_EQ(binding.printerOpens(), 1);
  // On the screen the first year (one payment) pauses with the RETURN/ESCAPE box: no printing
  // notice, and no continuous run-on.
  EXPECT_EQ(rowText(console, 4),
            "   1     300.00    102.01      3.00     99.01        3.00      99.01      102.01");
  EXPECT_EQ(trimmedRow(6), "Year # 1");
  EXPECT_EQ(trimmedRow(9), "Equity paid this year: $ 99.01");
  EXPECT_EQ(trimmedRow(11),
            std::string(17, ' ') + "\u2551 Press RETURN to continue - ESCAPE key to exit \u2551");
  EXPECT_EQ(trimmedRow(13), "");
}

TEST_F(TavrikPrinterTest, OutOfPaperInTheMiddleIsRecoveredWithOnlyTheFailedStepSentAgain) {
  // The summary takes 18 writes, each heading 1, each row 13 (the blanks that reach a column
  // are a write of their own, none when the column is already reached), the first year's
  // totals 8 with the continuous empty line: the 73rd write is "Year # 2".
  binding.failPrinterWrite(73, console::ErrorNumber::OutOfPaper);
  terminal.type(kShortLoanKeys + "c\r\ry12\r" + "\r" + "n");
  EXPECT_EQ(run().status, 0);
  const std::string expected = kShortLoanSummary + kHeadings + kRow1 + kYear1 + "\r\n" + kHeadings +
                               kRow2 + kRow3 + kYear2 + "\r\n" + "\f\r\n";
  EXPECT_EQ(binding.printed(1), expected);
  int failures = 0;
  for (const FakeBinding::Attempt& attempt : binding.attempts()) {
    if (attempt.error == console::ErrorNumber::None) continue;
    ++failures;
    EXPECT_EQ(attempt.error, console::ErrorNumber::OutOfPaper);
    EXPECT_EQ(attempt.bytes, "Year # 2 \r\n");
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(TavrikPrinterTest, OnceTheMessageIsAnsweredTheScreenIsThatOfAPrinterThatNeverFailed) {
  // The rest of the table goes to the printer under the screen of a printer that never failed:
  // the printing notice alone, the message and its reason put away.
  binding.failPrinterWrite(73, console::ErrorNumber::OutOfPaper);
  recordPrinterWrites();
  terminal.type(kShortLoanKeys + "c\r\ry12\r" + "\r" + "n");
  EXPECT_EQ(run().status, 0);

  test_support::ScriptedRun neverFailed;
  neverFailed.recordPrinterWrites();
  neverFailed.terminal.type(kShortLoanKeys + "c\r\ry12\r" + "n");
  EXPECT_EQ(neverFailed.run(runTavrik).status, 0);
  EXPECT_EQ(test_support::trimmedRow(neverFailed.screenAtTheLastPrinterWrite(), 12),
            std::string(29, ' ') + "Printing analysis...");
  test_support::expectSameScreen(screenAtTheLastPrinterWrite(),
                                 neverFailed.screenAtTheLastPrinterWrite());
}

TEST_F(TavrikPrinterTest, TheRecoveryMessageStandsUnderThePrintingNotice) {
  binding.failPrinterWrite(73, console::ErrorNumber::OutOfPaper);
  terminal.type(kShortLoanKeys + "c\r\ry12\r");
  EXPECT_THROW(run(), ScriptExhausted);
  EXPECT_EQ(trimmedRow(13), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(binding.printed(1), kShortLoanSummary + kHeadings + kRow1 + kYear1 + "\r\n" +
                                    kHeadings + kRow2 + kRow3 + "\r\n");
}

TEST_F(TavrikPrinterTest, APrinterThatReportsAnUntreatedErrorEndsTheProgram) {
  binding.failPrinterWrite(1, console::ErrorNumber::DeviceIoError);
  terminal.type(kShortLoanKeys + "c\r\rx");
  const ProgramEnd end = run();
  EXPECT_EQ(end.status, 1);
  bool reported = false;
  for (int row = 1; row <= 25; ++row)
    reported = reported || trimmedRow(row).find("Device I/O error") == 0;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace tavrik

namespace tavrik {
namespace {

TEST(PaymentRowOnThePrinter, AFourDigitPaymentNumberRunsPastColumnSixAndTheRowContinuesBelow) {
  test_support::ScriptedRun printer;
  console::Channel& channel = printer.channel;
  FakeBinding& binding = printer.binding;
  // 100 years: 1200 payments; make 999 of them, then write the 1000th.
  LoanSchedule schedule({1000.0F, 12.0F, 100.0F}, 1.0F);
  for (int k = 1; k < 1000; ++k) {
    schedule.makePayment();
    schedule.roundRowValues();
    schedule.reduceBalance();
  }
  schedule.makePayment();
  channel.open(console::Device::printer(1));
  writePaymentRow(channel, schedule);
  const std::string printed = binding.printed(1);
  // " 1000 " fills columns 1 to 6; the balance belongs in column 6, so a line end and five
  // blanks bring the rest of the row to its columns on the next line.
  ASSERT_EQ(printed.substr(0, 13), " 1000 \r\n     ");
  const std::string rest = printed.substr(8);
  EXPECT_EQ(rest.size(), 80U + 2U);  // the second line fills columns 1 to 80, then its line end
  EXPECT_EQ(rest.substr(rest.size() - 2), "\r\n");
}

// What the manual page says of wide amounts: a loan under 10,000,000 keeps its first row on one
// line of 80 columns; from 10,000,000 the balance is shown with "%" and runs on, and the row
// takes two lines.
TEST(PaymentRowOnThePrinter, ALoanOfTenMillionRunsItsFirstRowOntoASecondLine) {
  struct Case {
    float amount;
    std::size_t lines;
    std::string_view start;
  };
  const Case cases[] = {{9999999.0F, 1, "   1 9999999.00"}, {10000000.0F, 2, "   1 %10000000.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    test_support::ScriptedRun printer;
    LoanSchedule schedule({c.amount, 12.0F, 1.0F}, 1.0F);
    schedule.makePayment();
    printer.channel.open(console::Device::printer(1));
    writePaymentRow(printer.channel, schedule);
    const std::string printed = printer.binding.printed(1);
    EXPECT_EQ(printed.substr(0, c.start.size()), c.start);
    std::size_t lines = 0;
    for (std::size_t at = printed.find("\r\n"); at != std::string::npos;
         at = printed.find("\r\n", at + 2))
      ++lines;
    EXPECT_EQ(lines, c.lines) << printed;
    if (c.lines == 1) {
      EXPECT_EQ(printed.size(), 80U + 2U);
    }
  }
}

TEST(TavrikWithAPrintCommand, TheSummaryAndTheTableAreOneJobHandedWhenTheTableEnds) {
  test_support::ScratchDirectory dir;
  console::PrinterCommands commands;
  commands.setCommand(
      1, {test_support::writeExecutable(dir / "print-job", test_support::printJobScript()),
          dir.string()});
  const auto binding = console::makeSystemBinding(dir.string(), commands);
  test_support::ScriptedTerminal terminal;
  console::Console console(terminal);
  console::Channel channel(console, *binding, console::TreatedErrors::PrinterErrors);
  terminal.type(kShortLoanKeys + "c\r\ry12\rn");

  EXPECT_EQ(console::runFlow(console, [&] { runTavrik(console, channel); }).status, 0);
  EXPECT_EQ(test_support::contentOf(dir / "runs"), "run\n");
  EXPECT_EQ(test_support::contentOf(dir / "paper"), kShortLoanSummary +                        //
                                                        kHeadings + kRow1 + kYear1 + "\r\n" +  //
                                                        kHeadings + kRow2 + kRow3 + kYear2 +
                                                        "\r\n" + "\f");
  EXPECT_FALSE(std::filesystem::exists(dir / "LPT1.PRN"));
}

}  // namespace
}  // namespace tavrik
