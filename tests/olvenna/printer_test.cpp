// Olvenna's tables on the printer (the fake binding's LPT1): the exact bytes of each method, and
// printer failures in the middle of a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/system_binding.h"
#include "olvenna_run.h"
#include "tests/support/error_printing.h"
#include "tests/support/print_job.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_compare.h"

using namespace test_support;

namespace olvenna::testing {
namespace {

using console::Frame;
using console::ProgramEnd;

// Key that opens the scripts here, answering a wait that comes before the method number (1, 2 or
// 3) can be typed.
constexpr char kBanner[] = " ";
constexpr char kPrinterReady[] =
    "p\r";  // printer chosen, ENTER at "Turn on printer and press ENTER"

// 10000 over 4 years is 2500 a year. The closing form feed and line end belong to the table, so a
// cut-off job does not compare equal. Shared by the tests in which a failure or another binding
// must leave the printed bytes unchanged.
const std::string kStraightLine10000Over4Years =
    "YEAR                         DEPRECIATION                  REMAINING VALUE\r\n"
    "\r\n"
    " 1990                        $    2500.00                  $    7500.00\r\n"
    " 1991                        $    2500.00                  $    5000.00\r\n"
    " 1992                        $    2500.00                  $    2500.00\r\n"
    " 1993                        $    2500.00                  $       0.00\r\n"
    "\f\r\n";

void expectScreenEmptyAtTheFinalPause(const test_support::ScriptedTerminal& terminal) {
  const std::vector<Frame> pauses = enterPauses(terminal);
  ASSERT_EQ(pauses.size(), 1U);  // no paging on the printer
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(trimmedRow(pauses[0], row), "") << "row " << row;
}

// One open and one close mean that the whole table went out in a single printer session, which was
// then ended.
void expectPrinterClosed(const FakeBinding& binding) {
  EXPECT_EQ(binding.printerOpens(), 1);
  EXPECT_EQ(binding.printerCloses(), 1);
  EXPECT_FALSE(binding.printerIsOpen());
}

TEST(OlvennaPrinter, DecliningBalanceWithItsEndingBookValue) {
  OlvennaRun olvenna;
  const ProgramEnd end =
      olvenna.run(std::string(kBanner) + "1\r1000\r0\r3\r" + kPrinterReady + "\r" + kLeaveAtMenu);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(olvenna.binding.printed(1),
            "                        BEGINING       TOTAL          ENDING         YEAR\r\n"
            "YR       COST          BOOK VALUE      DEPREC       BOOK VALUE      DEPREC\r\n"
            "\r\n"
            " 1    $    1000.00   $    1000.00   $     667.00  $     333.00  $     667.00\r\n"
            " 2    $    1000.00   $     333.00   $     889.00  $     111.00  $     222.00\r\n"
            " 3    $    1000.00   $     111.00   $    1000.00  $       0.00  $     111.00\r\n"
            "\r\n"
            "Ending Book Value: $       0.00\r\n"
            "\f\r\n");
  expectPrinterClosed(olvenna.binding);
  expectScreenEmptyAtTheFinalPause(olvenna.terminal);
}

TEST(OlvennaPrinter, SumOfYearsDigits) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "2\r10000\r1000\r4\r1990\r" + kPrinterReady + "\r" +
              kLeaveAtMenu);
  EXPECT_EQ(olvenna.binding.printed(1),
            "YEAR                          DEPRECIATION                 VALUE at YEAR END\r\n"
            "\r\n"
            " 1990                        $    3600.00                  $    6400.00\r\n"
            " 1991                        $    2700.00                  $    3700.00\r\n"
            " 1992                        $    1800.00                  $    1900.00\r\n"
            " 1993                        $     900.00                  $    1000.00\r\n"
            "\f\r\n");
  expectPrinterClosed(olvenna.binding);
  expectScreenEmptyAtTheFinalPause(olvenna.terminal);
}

TEST(OlvennaPrinter, StraightLine) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady + "\r" + kLeaveAtMenu);
  EXPECT_EQ(olvenna.binding.printed(1), kStraightLine10000Over4Years);
  expectPrinterClosed(olvenna.binding);
  expectScreenEmptyAtTheFinalPause(olvenna.terminal);
}

TEST(OlvennaPrinter, StraightLineOfNoRowsPrintsTheHeadingsAndTheFormFeed) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "3\r0\r4\r1990\r" + kPrinterReady + "\r" + kLeaveAtMenu);
  EXPECT_EQ(olvenna.binding.printed(1),
            "YEAR                         DEPRECIATION                  REMAINING VALUE\r\n"
            "\r\n"
            "\f\r\n");
}

TEST(OlvennaPrinter, TwentyRowsWithoutPaging) {
  OlvennaRun olvenna;
  olvenna.run(std::string(kBanner) + "3\r20000\r20\r2001\r" + kPrinterReady + "\r" + kLeaveAtMenu);
  const std::string printed = olvenna.binding.printed(1);
  // Headings once, 20 rows, the form feed.
  EXPECT_EQ(printed.substr(0, 78),
            "YEAR                         DEPRECIATION                  REMAINING VALUE\r\n\r\n");
  EXPECT_EQ(printed.find("REMAINING VALUE", 1), 60U - 1);
  EXPECT_EQ(printed.find("REMAINING VALUE", 80), std::string::npos);
  EXPECT_NE(
      printed.find(" 2016                        $    1000.00                  $    4000.00\r\n"
                   " 2017                        $    1000.00                  $    3000.00\r\n"),
      std::string::npos);
  const std::string tail =
      " 2020                        $    1000.00                  $       0.00\r\n\f\r\n";
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
  EXPECT_EQ(printed.size(), 78U + 20U * 73U + 3U);
  expectScreenEmptyAtTheFinalPause(olvenna.terminal);
}

// The table decides printer or screen by the key answered, in either case: "P" prints all 20 rows
// without a pause, like "p"; "S" pages after 16 rows, like "s".
TEST(OlvennaPrinter, EitherCaseOfTheOutputKeyDecidesThePaging) {
  const struct {
    const char* key;
    bool printer;
  } cases[] = {{"p", true}, {"P", true}, {"s", false}, {"S", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    OlvennaRun olvenna;
    // Printer: ENTER at the ready screen, then at the final pause. Screen: ENTER after row 16,
    // then at the final pause.
    const ProgramEnd end =
        olvenna.run(std::string(kBanner) + "3\r20000\r20\r2001\r" + c.key + "\r\r" + kLeaveAtMenu);
    EXPECT_EQ(end.status, 0);
    const std::vector<Frame> pauses = enterPauses(olvenna.terminal);
    if (c.printer) {
      ASSERT_EQ(pauses.size(), 1U);
      const std::string printed = olvenna.binding.printed(1);
      EXPECT_EQ(printed.size(), 78U + 20U * 73U + 3U);
      EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
      for (int row = 1; row <= 19; ++row)
        EXPECT_EQ(trimmedRow(pauses[0], row), "") << "row " << row;
    } else {
      ASSERT_EQ(pauses.size(), 2U);
      EXPECT_EQ(trimmedRow(pauses[0], 18),
                " 2016                        $    1000.00                  $    4000.00");
      EXPECT_EQ(trimmedRow(pauses[1], 3),
                " 2017                        $    1000.00                  $    3000.00");
      EXPECT_EQ(olvenna.binding.printerOpens(), 0);
    }
  }
}

TEST(OlvennaPrinter, TheReadyScreenComesBeforeThePrinterIsOpened) {
  OlvennaRun olvenna;
  EXPECT_THROW(olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990\rp\x1bq"),
               test_support::ScriptExhausted);
  EXPECT_EQ(trimmedRow(olvenna.console, 12),
            placed({{23, "\u2551"}, {25, "Turn on printer and press ENTER"}, {57, "\u2551"}}));
  EXPECT_EQ(olvenna.binding.printerOpens(), 0);
}

// The second amount of the second row is printer write 17: six writes of headings, six of a row.
constexpr int kSecondRowValueWrite = 17;

TEST(OlvennaPrinter, OutOfPaperInTheMiddleSendsOnlyTheFailedStepAgain) {
  OlvennaRun olvenna;
  olvenna.binding.failPrinterWrite(
      kSecondRowValueWrite, {console::ErrorNumber::OutOfPaper, console::ErrorNumber::DeviceFault});
  // ENTER at each of the two recovery messages.
  const ProgramEnd end = olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady +
                                     "\r\r" + "\r" + kLeaveAtMenu);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(olvenna.binding.printed(1), kStraightLine10000Over4Years);

  std::vector<FakeBinding::Attempt> writes;
  for (const auto& attempt : olvenna.binding.attempts()) {
    if (attempt.operation == FakeBinding::Operation::WritePrinter) writes.push_back(attempt);
  }
  ASSERT_EQ(writes.size(), 2U + 6U * 5U + 1U);  // two failed attempts, 5 x 6 steps, the form feed
  EXPECT_EQ(writes[16].bytes, "$    5000.00");
  EXPECT_EQ(writes[16].error, console::ErrorNumber::OutOfPaper);
  EXPECT_EQ(writes[17].bytes, "$    5000.00");
  EXPECT_EQ(writes[17].error, console::ErrorNumber::DeviceFault);
  EXPECT_EQ(writes[18].bytes, "$    5000.00");
  EXPECT_EQ(writes[18].error, console::ErrorNumber::None);
  EXPECT_EQ(writes[19].bytes, "\r\n");

  // Each message in its turn at the cursor of the screen, which the headings left at the top.
  const std::vector<Frame>& waits = olvenna.terminal.framesAtWaits();
  std::size_t firstMessage = waits.size();
  int messages = 0;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (trimmedRow(waits[i], 1) != "DEVICE NOT READY. FIX AND PRESS ENTER.") continue;
    firstMessage = std::min(firstMessage, i);
    ++messages;
  }
  EXPECT_EQ(messages, 2);
  // Once answered, the report goes on under the screen of a printer that never failed: every
  // later wait (the final pause box, the menu) shows what it shows there.
  OlvennaRun clean;
  EXPECT_EQ(
      clean.run(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady + "\r" + kLeaveAtMenu)
          .status,
      0);
  test_support::expectSameWaitsAfter(waits, firstMessage, 2, clean.terminal.framesAtWaits());
  expectPrinterClosed(olvenna.binding);
}

TEST(OlvennaPrinter, APrinterNotReadyAtTheOpenIsWaitedFor) {
  OlvennaRun olvenna;
  olvenna.binding.failPrinterOpen(1, console::ErrorNumber::DeviceTimeout);
  olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady + "\r" + "\r" +
              kLeaveAtMenu);
  EXPECT_EQ(olvenna.binding.printed(1), kStraightLine10000Over4Years);
  EXPECT_EQ(olvenna.binding.printerCloses(), 1);
  EXPECT_FALSE(olvenna.binding.printerIsOpen());
}

// Unlike the paper and device faults above, this error is not retried: the program ends with
// status 1. The x is the key that the report waits for.
TEST(OlvennaPrinter, ADeviceInputOutputErrorEndsTheProgram) {
  OlvennaRun olvenna;
  olvenna.binding.failPrinterWrite(3, console::ErrorNumber::DeviceIoError);
  const ProgramEnd end =
      olvenna.run(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady + "x");
  EXPECT_EQ(end.status, 1);
  bool sawReport = false;
  // Stops one row short of the last, because the row below a match is read too.
  for (int row = 1; row < console::kRows; ++row) {
    if (trimmedRow(olvenna.console, row).starts_with("Device I/O error")) {
      EXPECT_EQ(trimmedRow(olvenna.console, row + 1), "Hit any key to return to system");
      sawReport = true;
    }
  }
  EXPECT_TRUE(sawReport);
  // The two writes before the failed third stay printed; nothing follows them, not even the form
  // feed.
  EXPECT_EQ(olvenna.binding.printed(1), "YEAR                         ");
}

// A print command on LPT1: the whole table is one job, handed when the table ends.
TEST(OlvennaWithAPrintCommand, TheTableIsOneJob) {
  test_support::ScratchDirectory dir;
  console::PrinterCommands commands;
  commands.setCommand(
      1, {test_support::writeExecutable(dir / "print-job", test_support::printJobScript()),
          dir.string()});
  const auto binding = console::makeSystemBinding(dir.string(), commands);
  test_support::ScriptedTerminal terminal;
  console::Console console(terminal);
  console::Channel channel(console, *binding, console::TreatedErrors::PrinterErrors);
  terminal.type(std::string(kBanner) + "3\r10000\r4\r1990\r" + kPrinterReady + "\r" + kLeaveAtMenu);

  EXPECT_EQ(console::runFlow(console, [&] { runOlvenna(console, channel); }).status, 0);
  EXPECT_EQ(test_support::contentOf(dir / "runs"), "run\n");
  // The print command gets the copy up to its last form feed, the line end after it left out.
  EXPECT_EQ(test_support::contentOf(dir / "paper") + "\r\n", kStraightLine10000Over4Years);
  EXPECT_FALSE(std::filesystem::exists(dir / "LPT1.PRN"));
}

}  // namespace
}  // namespace olvenna::testing
