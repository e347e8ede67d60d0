// Channel 1 on a printer and on the screen: what reaches the printer through failures and their
// recovery, the printer line's column, and misuse of the channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/numbers.h"
#include "console/program.h"
#include "tests/support/devices_fixture.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

// --- printer output and its recovery ---

TEST_F(DevicesTest, OutOfPaperOnTheThirdLineIsRecoveredAndOnlyThatLineSentAgain) {
  // Follows one failed line from message to retry: the user presses ENTER once, the screen comes
  // back, and the lines before and after it go out once each.
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  showPrinting();
  const Frame before = screen();
  // Writes are counted apart from the open, and each writeLine here is one write, so the third is
  // the base price.
  binding.failPrinterWrite(3, ErrorNumber::OutOfPaper);
  terminal.recordWaits();
  terminal.type("\r");

  channel.open(Device::printer(1));
  channel.writeLine("Customer: Ann Moss");
  channel.writeLine("Vehicle:  1990 Sedan");
  channel.writeLine("Base Price:   $ 12,000.00");
  channel.writeLine("Total:        $ 13,250.00");
  channel.writeLine("\f");
  channel.close();

  EXPECT_EQ(binding.printed(1),
            "Customer: Ann Moss\r\nVehicle:  1990 Sedan\r\nBase Price:   $ 12,000.00\r\n"
            "Total:        $ 13,250.00\r\n\f\r\n");
  ASSERT_EQ(terminal.framesAtWaits().size(), 1U);
  EXPECT_EQ(rowAtWait(0, 13), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
  EXPECT_TRUE(coloured(terminal.framesAtWaits()[0], 13, 1, 38, 14, 0));
  // Answered: the rows the message covered show again what was under them.
  EXPECT_TRUE(screen().cells == before.cells);
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(terminal.keysLeft(), 0U);

  // The failed step and its retry carry the same bytes; nothing else was tried twice.
  const auto& attempts = binding.attempts();
  ASSERT_EQ(attempts.size(), 7U);  // open, 5 lines and one retry
  // Index 0 is the open, which puts the third write at 3 and its retry at 4.
  EXPECT_EQ(attempts[3].bytes, "Base Price:   $ 12,000.00\r\n");
  EXPECT_EQ(attempts[3].error, ErrorNumber::OutOfPaper);
  EXPECT_EQ(attempts[4].bytes, "Base Price:   $ 12,000.00\r\n");
  EXPECT_EQ(attempts[4].error, ErrorNumber::None);
  EXPECT_EQ(binding.printerCloses(), 1);
}

// One step fails three times with three different errors, and each failure asks again before the
// step is tried once more.
TEST_F(DevicesTest, SeveralFailuresInARowEachAskAgainUntilTheStepGoesThrough) {
  Channel channel(console, binding, treatedBy(Program::Kelbrit));
  installRecovery(channel.recovery());
  showPrinting();
  // The list is used up by the second step, "Analysis", one error per attempt, so its fourth
  // attempt goes through.
  binding.failPrinterWrite(
      2, {ErrorNumber::OutOfPaper, ErrorNumber::DeviceFault, ErrorNumber::DeviceTimeout});
  const Frame before = screen();
  terminal.recordWaits();
  terminal.type("\r\r\r");

  channel.open(Device::printer(3));
  channel.writeText("Loan ");
  channel.writeText("Analysis");
  channel.writeLine();
  channel.close();

  EXPECT_EQ(binding.printed(3), "Loan Analysis\r\n");
  // Each message in its turn at the same place, on the screen the step would have met.
  ASSERT_EQ(terminal.framesAtWaits().size(), 3U);
  for (std::size_t wait = 0; wait < 3; ++wait) {
    EXPECT_EQ(rowAtWait(wait, 13), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42)) << wait;
    EXPECT_EQ(rowAtWait(wait, 15), blanks(80)) << wait;
  }
  EXPECT_TRUE(screen().cells == before.cells);
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

// Runs twelve combinations, four programs by three errors, and lets both the open and the first
// write fail in each.
TEST_F(DevicesTest, EveryProgramRecoversTheThreePrinterErrors) {
  for (Program program : {Program::Sorvane, Program::Kelbrit, Program::Tavrik, Program::Olvenna}) {
    for (ErrorNumber error :
         {ErrorNumber::DeviceTimeout, ErrorNumber::DeviceFault, ErrorNumber::OutOfPaper}) {
      SCOPED_TRACE(std::string(programName(program)) + " error " + std::string(errorText(error)));
      ScriptedTerminal keys;
      // This Console hides the fixture's screen() within the loop.
      Console screen(keys);
      FakeBinding printer;
      Channel channel(screen, printer, treatedBy(program));
      installRecovery(channel.recovery());
      screen.setColours(7, 1);
      screen.placeCursor(20, 5);
      const Frame before = screen.frame();
      // The open's message takes the first answer, the write's message the second.
      printer.failPrinterOpen(1, error);
      printer.failPrinterWrite(1, error);
      keys.recordWaits();
      // An answer ends at ENTER whatever is typed before it, so the first takes eight characters
      // and ENTER, nine keys, and the second ENTER alone.
      keys.type("any text\r\r");

      channel.open(Device::printer(1));
      channel.writeLine("PAYMENT");
      channel.close();

      EXPECT_EQ(printer.printed(1), "PAYMENT\r\n");
      // Both messages at the cursor in its colours, each put away once answered.
      const std::vector<Frame>& waits = keys.framesAtWaits();
      ASSERT_EQ(waits.size(), 10U);  // nine keys of the first answer, one of the second
      // At the ninth wait the eight typed characters stand after the 38 of the message, together
      // columns 5 to 50.
      EXPECT_EQ(rowText(waits[8], 20, 5, 50), "DEVICE NOT READY. FIX AND PRESS ENTER.any text");
      EXPECT_TRUE(coloured(waits[8], 20, 5, 42, 7, 1));
      EXPECT_EQ(rowText(waits[9], 20, 5, 50), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(8));
      EXPECT_TRUE(screen.frame().cells == before.cells);
      EXPECT_EQ(keys.keysLeft(), 0U);
    }
  }
}

// A printer that took part of a step before failing keeps what it took: the retry sends only
// the rest, and the paper ends up as if nothing had failed.
TEST_F(DevicesTest, APrinterStepTakenInPartIsFinishedWithTheRestOnly) {
  // For each attempt that fails, failures holds the bytes it took and its error; tries has one
  // entry more, for the attempt that succeeds.
  struct Case {
    const char* what;
    int step;  // the failing printer write, counted from 1
    std::vector<FakeBinding::PartialWrite> failures;
    std::vector<std::string> tries;  // what each attempt of that step sent
  };
  // Steps follow the calls below: 1 "Year", 2 its tab, 3 "Depreciation", 4 the line end, 5 "
  // 1990", 6 its tab, 7 the amount, 8 to 10 the same for 2000, 11 the form feed. In the case with
  // three failures, taking 3 bytes of "$ 1,875.50" leaves ",875.50", taking none leaves it so, and
  // taking 4 leaves ".50" and the line end. A break may even fall between carriage return and line
  // feed.
  const std::vector<Case> cases = {
      {"nothing taken", 7, {{0, ErrorNumber::OutOfPaper}}, {"$ 2,500.00\r\n", "$ 2,500.00\r\n"}},
      {"a part taken", 7, {{2, ErrorNumber::OutOfPaper}}, {"$ 2,500.00\r\n", "2,500.00\r\n"}},
      {"all but one byte taken", 7, {{11, ErrorNumber::DeviceFault}}, {"$ 2,500.00\r\n", "\n"}},
      {"several failures in a row, each after a part",
       10,
       {{3, ErrorNumber::OutOfPaper},
        {0, ErrorNumber::DeviceFault},
        {4, ErrorNumber::DeviceTimeout}},
       {"$ 1,875.50\r\n", ",875.50\r\n", ",875.50\r\n", ".50\r\n"}},
      {"the first write", 1, {{2, ErrorNumber::OutOfPaper}}, {"Year", "ar"}},
      {"the blanks of a tab, a blank at a time",
       6,
       {{1, ErrorNumber::DeviceTimeout}, {1, ErrorNumber::DeviceTimeout}},
       {"   ", "  ", " "}},
      {"a year before a tab", 5, {{3, ErrorNumber::OutOfPaper}}, {" 1990", "90"}},
      {"a line end alone", 4, {{1, ErrorNumber::OutOfPaper}}, {"\r\n", "\n"}},
      {"the form feed",
       11,
       {{0, ErrorNumber::OutOfPaper}, {0, ErrorNumber::OutOfPaper}},
       {"\f", "\f", "\f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal keys;
    Console screen(keys);
    FakeBinding printer;
    Channel channel(screen, printer, treatedBy(Program::Olvenna));
    installRecovery(channel.recovery());
    // Failures queue up on the same step, and each needs its own ENTER.
    for (const FakeBinding::PartialWrite& failure : c.failures) {
      printer.failPrinterWritePartly(c.step, {failure});
      keys.type("\r");
    }
    keys.recordWaits();
    screen.placeCursor(13, 1);

    channel.open(Device::printer(1));
    channel.writeText("Year");
    channel.tabTo(9);
    channel.writeText("Depreciation");
    channel.writeLine();
    channel.writeText(" 1990");
    channel.tabTo(9);
    channel.writeLine("$ 2,500.00");
    channel.writeText(" 2000");
    channel.tabTo(9);
    channel.writeLine("$ 1,875.50");
    channel.writeText("\f");
    channel.close();

    EXPECT_EQ(printer.printed(1),
              "Year    Depreciation\r\n 1990   $ 2,500.00\r\n 2000   $ 1,875.50\r\n\f");
    std::vector<FakeBinding::Attempt> writes;
    // The open is an attempt too and is left out, so that write 1 stands at index 0.
    for (const FakeBinding::Attempt& a : printer.attempts()) {
      if (a.operation == FakeBinding::Operation::WritePrinter) writes.push_back(a);
    }
    ASSERT_EQ(writes.size(), 11U + c.failures.size());
    for (std::size_t i = 0; i < c.tries.size(); ++i) {
      // Steps before the failing one took one attempt each, so step 7 has its first try at index 6
      // and its retry at 7.
      const FakeBinding::Attempt& a = writes[static_cast<std::size_t>(c.step - 1) + i];
      EXPECT_EQ(a.bytes, c.tries[i]) << "attempt " << i + 1;
      EXPECT_EQ(a.error, i < c.failures.size() ? c.failures[i].error : ErrorNumber::None)
          << "attempt " << i + 1;
    }
    ASSERT_EQ(keys.framesAtWaits().size(), c.failures.size());
    for (const Frame& waiting : keys.framesAtWaits())
      EXPECT_EQ(rowText(waiting, 13, 1, 80), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
    EXPECT_EQ(rowText(screen, 13), blanks(80));
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

// Both the text and the blanks of the tab fail once, to show that the column moves on success
// alone.
TEST_F(DevicesTest, AFailedStepDoesNotMoveTheColumn) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.failPrinterWrite(1, ErrorNumber::OutOfPaper);
  binding.failPrinterWrite(2, ErrorNumber::DeviceFault);
  terminal.type("\r\r");

  channel.open(Device::printer(1));
  channel.writeText("ABC");
  channel.tabTo(6);
  channel.writeText("X");
  channel.close();

  // "ABC" leaves the line at column 4, so two blanks reach 6. Were the failed try counted as well,
  // the column would be 7 and the tab would start a new line.
  EXPECT_EQ(binding.printed(1), "ABC  X");
}

// Columns count from 1, and tabTo names the column the next character goes to. A character of
// several bytes takes one column, so the two accented and currency characters fill 5 and 6.
TEST_F(DevicesTest, TabToCountsCharactersOnThePrinterLine) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  channel.open(Device::printer(2));
  channel.writeText("AB");
  channel.tabTo(10);  // 7 blanks
  channel.writeText("X");
  channel.tabTo(5);                           // past it: line end, blanks from column 1
  channel.writeText("\xC3\xA9\xE2\x82\xAC");  // two characters, five bytes
  channel.tabTo(8);                           // one blank
  channel.writeText("Z");
  channel.tabTo(10);  // one blank
  channel.tabTo(10);  // already there: nothing is sent
  channel.writeLine("Y");
  channel.writeText("\f");  // the form feed takes no column
  channel.tabTo(3);
  channel.writeText("W");
  channel.tabTo(1);  // past column 1: a line end only
  channel.writeLine("V");
  channel.close();

  EXPECT_EQ(binding.printed(2), "AB       X\r\n    \xC3\xA9\xE2\x82\xAC Z Y\r\n\f  W\r\nV\r\n");
  // Each call that sends something is one write.
  EXPECT_EQ(binding.attempts().size(), 1U + 14U);
}

TEST_F(DevicesTest, TheScreenChannelWritesAtTheCursorInTheCurrentColours) {
  Channel channel(console, binding, treatedBy(Program::Tavrik));
  console.setColours(7, 1);
  console.placeCursor(3, 5);
  channel.open(Device::screen());
  EXPECT_TRUE(channel.isOpen());
  EXPECT_FALSE(channel.isPrinter());
  channel.writeText("AB");
  // Tabs count from the screen's left edge rather than from where writing began: "AB" takes 5 and
  // 6, blanks 7 to 9, and "C" 10.
  channel.tabTo(10);
  channel.writeLine("C");
  channel.tabTo(3);
  channel.writeText("D");
  channel.close();

  EXPECT_EQ(at(3, 1, 11), "    AB   C ");
  // The range covers columns 7 to 9 as well, so the tab's blanks must be written in the current
  // colours.
  EXPECT_TRUE(coloured(screen(), 3, 5, 10, 7, 1));
  EXPECT_EQ(at(4, 1, 4), "  D ");
  EXPECT_TRUE(coloured(screen(), 4, 1, 3, 7, 1));
  EXPECT_TRUE(binding.attempts().empty());
  EXPECT_FALSE(channel.isOpen());
}

// A second open needs no close before it; the channel closes the printer it holds, whether the
// next device is another printer or the screen.
TEST_F(DevicesTest, OpeningWhileOpenClosesTheOldDeviceFirst) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  channel.open(Device::printer(1));
  channel.writeText("one");
  channel.open(Device::printer(4));
  EXPECT_EQ(binding.printerCloses(), 1);
  channel.writeText("four");
  channel.open(Device::screen());
  EXPECT_EQ(binding.printerCloses(), 2);
  EXPECT_FALSE(binding.printerIsOpen());
  EXPECT_EQ(binding.printed(1), "one");
  EXPECT_EQ(binding.printed(4), "four");
}

// The inner block ends the channel's life without a call of close, leaving the closing to its
// destructor.
TEST_F(DevicesTest, TheChannelIsClosedWhenItGoes) {
  {
    Channel channel(console, binding, treatedBy(Program::Sorvane));
    channel.open(Device::printer(1));
  }
  EXPECT_FALSE(binding.printerIsOpen());
  EXPECT_EQ(binding.printerCloses(), 1);
}

// With the recovery installed, misuse must still reach the caller as ProgramError rather than be
// retried like a printer failure.
TEST_F(DevicesTest, MisusingTheChannelIsAProgramError) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  struct Case {
    const char* what;
    std::function<void()> use;
  };
  // Printer numbers run from 1 to kPrinters, so the first two cases sit just outside both ends;
  // the others use the channel while it is closed.
  const std::vector<Case> cases = {
      {"the number after the last printer",
       [&] { channel.open(Device::printer(Device::kPrinters + 1)); }},
      {"printer number 0", [&] { channel.open(Device::printer(0)); }},
      {"write when closed", [&] { channel.writeText("x"); }},
      {"line when closed", [&] { channel.writeLine("x"); }},
      {"tab when closed", [&] { channel.tabTo(4); }},
      {"read when closed", [&] { channel.readLine(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.use();
      ADD_FAILURE() << "no error";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.number, ErrorNumber::BadFileNameOrNumber);
    }
  }
  // Refused printer numbers and calls on a closed channel must stop before the binding is asked
  // for anything.
  EXPECT_TRUE(binding.attempts().empty());
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// A text read from a file another desk or user wrote may hold escape sequences: a printer gets
// every control character as "?", as the screen shows it, but the form feed that ends a page;
// a data file gets the text byte for byte, so a retrieved deal is saved again as it was.
TEST_F(DevicesTest, APrinterGetsControlCharactersAsQuestionMarksAndADataFileKeepsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::string printed;
  };
  // The two-byte C1 character gives one "?", and the euro sign passes although its middle byte is
  // 0x82, so the replacement goes by character and not by byte. Literals are split after \x9B and
  // \x7f because a hex escape would take in the 2 or the b that follows.
  const std::vector<Case> cases = {
      {"a clipboard escape", "\x1b]52;c;cHduZWQ=\x07Ted", "?]52;c;cHduZWQ=?Ted"},
      {"a screen clear", "\x1b[2JFalcon", "?[2JFalcon"},
      {"a C1 control sequence introducer",
       "a\xC2\x9B"
       "2Jb",
       "a?2Jb"},
      {"delete, backspace and a carriage return",
       "a\x7f"
       "b\bc\rd",
       "a?b?c?d"},
      {"a page's form feed", "end\f", "end\f"},
      {"typed letters of other languages", "Jos\xC3\xA9 \xE2\x82\xAC", "Jos\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBinding fresh;
    Channel channel(console, fresh, treatedBy(Program::Sorvane));
    channel.open(Device::printer(1));
    channel.writeText(c.text);
    channel.writeLine(c.text);
    channel.close();
    // The first copy has no line end of its own, so the two join on one line.
    EXPECT_EQ(fresh.printed(1), c.printed + c.printed + "\r\n");
    channel.openFile("DEAL07", DeviceBinding::FileMode::Write);
    channel.writeLine(c.text);
    channel.close();
    // The control characters come back unchanged; the line end is what writeLine adds.
    EXPECT_EQ(fresh.file("DEAL07"), c.text + "\r\n");
  }
}

}  // namespace
}  // namespace console
