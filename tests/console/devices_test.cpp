// Channel 1, the device-error recovery, the printer questions, the fatal error report, and the
// system's binding of printers and data files to real files.
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
#include "console/program.h"
#include "console/numbers.h"
#include "support/scripted_terminal.h"
#include "support/fake_binding.h"
#include "support/screen_text.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using FileMode = DeviceBinding::FileMode;

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}
// The count must not be negative: the cast would turn -1 into a huge size and the constructor
// would throw. Callers pad a message to the 80 columns of a row, as with the 38 characters of
// "DEVICE NOT READY. FIX AND PRESS ENTER." and 42 blanks.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Every cell of the row span has these colours.
::testing::AssertionResult coloured(const Frame& frame, int row, int from, int to, int fg, int bg) {
  // Both ends of the span are included and columns count from 1. It stops at the first cell that
  // differs and puts that cell's position and colours in the failure text, so a failed EXPECT_TRUE
  // says where the screen went wrong. A span whose start lies past its end succeeds without
  // looking at a cell.
  for (int c = from; c <= to; ++c) {
    const Cell& cell = frame.at(row, c);
    if (cell.foreground != fg || cell.background != bg) {
      return ::testing::AssertionFailure() << "cell (" << row << "," << c << ") is " << int{cell.foreground} << " on "
                                           << int{cell.background} << ", not " << fg << " on " << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

// The programs, as the tests speak of them, and what each one passes to the console.
enum class Program { Sorvane, Kelbrit, Tavrik, Olvenna };

// This choice drives the rest of the recovery tests: with PrinterErrors only 24, 25 and 27 are
// asked about, while DeviceAndDiskErrors adds the disk and file name messages in the table further
// down.
TreatedErrors treatedBy(Program program) {
  return program == Program::Tavrik || program == Program::Olvenna ? TreatedErrors::PrinterErrors
                                                                    : TreatedErrors::DeviceAndDiskErrors;
}

// The screen-or-printer question as Tavrik (its printout choice, then the RETURN box below the
// cursor) and Olvenna (a cleared screen, its printer-ready box) ask it.
OutputQuestion outputQuestionOf(Console& console, Program program, const std::function<void()>& printoutChoice = {}) {
  // The flag says whether the screen is cleared before the question is drawn, and the function
  // runs on the printer path before LPT1: is opened. The lambda keeps its own copy of
  // printoutChoice, because the default argument is a temporary that is gone when this function
  // returns. The console is held by reference and must outlive the question.
  if (program == Program::Tavrik) {
    return {false, [&console, printoutChoice] {
              // Tavrik's choice may be left out, and calling an empty std::function would throw
              // std::bad_function_call.
              if (printoutChoice) printoutChoice();
              waitPrinterReady(console, PrinterReady::ReturnBoxBelowCursor);
            }};
  }
  return {true, [&console] { waitPrinterReady(console, PrinterReady::BoxInCurrentColours); }};
}

const char* programName(Program program) {
  switch (program) {
    case Program::Sorvane: return "Sorvane";
    case Program::Kelbrit: return "Kelbrit";
    case Program::Tavrik: return "Tavrik";
    case Program::Olvenna: return "Olvenna";
  }
  // Reached just for a value that is none of the enumerators. The switch has no default label, so
  // a compiler can warn when a new program is added without a name here.
  return "?";
}

// GoogleTest builds a new fixture for each test, so no keys, screen contents or planned failures
// carry over from one test to the next. Tests that loop over cases make their own terminal,
// console and binding inside the loop for the same reason.
class DevicesTest : public ::testing::Test {
 protected:
  const Frame& screen() const { return console.frame(); }
  std::string row(int r) const { return console.rowText(r); }
  std::string at(int r, int from, int to) const { return rowText(console, r, from, to); }

  // The screen a Sorvane printout runs under: "Please wait......Printing" on row 12, the cursor
  // at column 1 of row 13.
  void showPrinting() {
    console.setColours(14, 0, 0);
    console.clearScreen();
    console.placeCursor(12, 28);
    console.writeLine("Please wait......Printing");
  }

  // Members are built in the order of declaration and the console is given the terminal, so the
  // terminal has to stay above it.
  ScriptedTerminal terminal;
  Console console{terminal};
  FakeBinding binding;
};

// --- printer output and its recovery ---

TEST_F(DevicesTest, OutOfPaperOnTheThirdLineIsRecoveredAndOnlyThatLineSentAgain) {
  // A channel treats no errors until its recovery has been installed, hence the two steps together
  // at the start of the recovery tests.
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  showPrinting();
  // Printer writes are counted from 1 and the open is not one of them, so write 3 is the "Base
  // Price" line. The answering ENTER is queued beforehand, since the scripted terminal hands out
  // its keys when the console asks for them.
  binding.failPrinterWrite(3, 27);
  terminal.type("\r");

  channel.open("LPT1:");
  channel.writeLine("Customer: Ann Moss");
  channel.writeLine("Vehicle:  1990 Sedan");
  channel.writeLine("Base Price:   $ 12,000.00");
  channel.writeLine("Total:        $ 13,250.00");
  channel.writeLine("\f");
  channel.close();

  EXPECT_EQ(binding.printed(1),
            "Customer: Ann Moss\r\nVehicle:  1990 Sedan\r\nBase Price:   $ 12,000.00\r\n"
            "Total:        $ 13,250.00\r\n\f\r\n");
  EXPECT_EQ(row(13), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
  EXPECT_TRUE(coloured(screen(), 13, 1, 38, 14, 0));
  EXPECT_EQ(row(14), blanks(80));
  EXPECT_EQ(console.row(), 14);  // the answer's line end
  EXPECT_EQ(terminal.keysLeft(), 0U);

  // The failed step and its retry carry the same bytes; nothing else was tried twice.
  const auto& attempts = binding.attempts();
  // The open sits at index 0, so write n is found at index n as long as nothing before it was
  // retried: the failed third write is attempts[3] and its retry attempts[4]. Closing is not among
  // the attempts and has a counter of its own.
  ASSERT_EQ(attempts.size(), 7U);  // open, 5 lines and one retry
  EXPECT_EQ(attempts[3].bytes, "Base Price:   $ 12,000.00\r\n");
  EXPECT_EQ(attempts[3].error, 27);
  EXPECT_EQ(attempts[4].bytes, "Base Price:   $ 12,000.00\r\n");
  EXPECT_EQ(attempts[4].error, 0);
  // The recovery repeats the write alone. It does not close the printer through the binding on the
  // way, so the single close comes from channel.close().
  EXPECT_EQ(binding.printerCloses(), 1);
}

TEST_F(DevicesTest, SeveralFailuresInARowEachAskAgainUntilTheStepGoesThrough) {
  Channel channel(console, binding, treatedBy(Program::Kelbrit));
  installRecovery(channel.recovery());
  showPrinting();
  // The list makes the same write fail three times before the fourth try goes through: "Analysis"
  // is refused with 27, 25 and 24. Each refusal takes one ENTER, and the line end of that answer
  // moves the next message one row down, which gives rows 13 to 15.
  binding.failPrinterWrite(2, {27, 25, 24});
  terminal.type("\r\r\r");

  channel.open("LPT3:");
  channel.writeText("Loan ");
  channel.writeText("Analysis");
  channel.writeLine();
  channel.close();

  EXPECT_EQ(binding.printed(3), "Loan Analysis\r\n");
  for (int r = 13; r <= 15; ++r) EXPECT_EQ(row(r), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42)) << r;
  EXPECT_EQ(row(16), blanks(80));
  EXPECT_EQ(terminal.keysLeft(), 0U);
}

TEST_F(DevicesTest, EveryProgramRecoversTheThreePrinterErrors) {
  for (Program program : {Program::Sorvane, Program::Kelbrit, Program::Tavrik, Program::Olvenna}) {
    for (int error : {24, 25, 27}) {
      SCOPED_TRACE(std::string(programName(program)) + " error " + std::to_string(error));
      ScriptedTerminal keys;
      Console screen(keys);
      FakeBinding printer;
      Channel channel(screen, printer, treatedBy(program));
      installRecovery(channel.recovery());
      screen.setColours(7, 1);
      screen.placeCursor(20, 5);
      // The open and the first write both fail once, so one run covers both places where a printer
      // error can arise.
      printer.failPrinterOpen(1, error);
      printer.failPrinterWrite(1, error);
      // For a printer error the answer is just a go-ahead: the words typed before the first ENTER
      // are echoed but not used, and the same device is opened again. The second ENTER answers the
      // failed write.
      keys.type("any text\r\r");

      channel.open("LPT1:");
      channel.writeLine("PAYMENT");
      channel.close();

      EXPECT_EQ(printer.printed(1), "PAYMENT\r\n");
      // The first message at the cursor; the second at column 1 after the first answer's line end.
      EXPECT_EQ(rowText(screen.frame(), 20, 5, 50), "DEVICE NOT READY. FIX AND PRESS ENTER.any text");
      EXPECT_TRUE(coloured(screen.frame(), 20, 5, 42, 7, 1));
      EXPECT_EQ(rowText(screen.frame(), 21, 1, 38), "DEVICE NOT READY. FIX AND PRESS ENTER.");
      EXPECT_EQ(keys.keysLeft(), 0U);
    }
  }
}

// A printer that took part of a step before failing keeps what it took: the retry sends only
// the rest, and the paper ends up as if nothing had failed.
TEST_F(DevicesTest, APrinterStepTakenInPartIsFinishedWithTheRestOnly) {
  // A step is one printer write. The calls further down make eleven: "Year" is 1, the blanks of
  // its tab 2, "Depreciation" 3, the line end 4, " 1990" 5, its tab 6, the first amount 7, " 2000"
  // 8, its tab 9, the second amount 10 and the form feed 11.
  struct Case {
    const char* what;
    int step;  // the failing printer write, counted from 1
    // Each entry holds the number of bytes the printer takes from that attempt and then the error
    // it reports. The bytes count from the start of what the attempt sent, not from the start of
    // the whole step.
    std::vector<FakeBinding::PartialWrite> failures;
    std::vector<std::string> tries;  // what each attempt of that step sent
  };
  // In the case with three failures "$ 1,875.50\r\n" loses "$ 1" to the first attempt. The second
  // takes nothing, so ",875.50\r\n" goes out again, and the third takes ",875", which leaves
  // ".50\r\n" for the last. Each list of tries is one longer than its failures, the extra one
  // being the attempt that succeeds.
  const std::vector<Case> cases = {
      {"nothing taken", 7, {{0, 27}}, {"$ 2,500.00\r\n", "$ 2,500.00\r\n"}},
      {"a part taken", 7, {{2, 27}}, {"$ 2,500.00\r\n", "2,500.00\r\n"}},
      {"all but one byte taken", 7, {{11, 25}}, {"$ 2,500.00\r\n", "\n"}},
      {"several failures in a row, each after a part",
       10,
       {{3, 27}, {0, 25}, {4, 24}},
       {"$ 1,875.50\r\n", ",875.50\r\n", ",875.50\r\n", ".50\r\n"}},
      {"the first write", 1, {{2, 27}}, {"Year", "ar"}},
      {"the blanks of a tab, a blank at a time", 6, {{1, 24}, {1, 24}}, {"   ", "  ", " "}},
      {"a year before a tab", 5, {{3, 27}}, {" 1990", "90"}},
      {"a line end alone", 4, {{1, 27}}, {"\r\n", "\n"}},
      {"the form feed", 11, {{0, 27}, {0, 27}}, {"\f", "\f", "\f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal keys;
    Console screen(keys);
    FakeBinding printer;
    Channel channel(screen, printer, treatedBy(Program::Olvenna));
    installRecovery(channel.recovery());
    // Failures planned for the same step queue up behind each other, and each one puts the
    // question once, so each gets its own ENTER.
    for (const FakeBinding::PartialWrite& failure : c.failures) {
      printer.failPrinterWritePartly(c.step, {failure});
      keys.type("\r");
    }
    screen.placeCursor(13, 1);

    channel.open("LPT1:");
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

    // Whatever the failures were, the paper must be the same. A retry that sent the whole step
    // again would show here as doubled characters, for instance "$ $ 2,500.00" in the second case.
    EXPECT_EQ(printer.printed(1), "Year    Depreciation\r\n 1990   $ 2,500.00\r\n 2000   $ 1,875.50\r\n\f");
    std::vector<FakeBinding::Attempt> writes;
    for (const FakeBinding::Attempt& a : printer.attempts()) {
      // The open is dropped from the list, so that step numbers can be used directly as positions
      // in it.
      if (a.operation == FakeBinding::Operation::WritePrinter) writes.push_back(a);
    }
    ASSERT_EQ(writes.size(), 11U + c.failures.size());
    for (std::size_t i = 0; i < c.tries.size(); ++i) {
      // Steps before the failing one went through at once and take one entry each, so the first
      // attempt of step s is at index s - 1 and its retries follow directly. For step 7 with one
      // failure these are entries 6 and 7.
      const FakeBinding::Attempt& a = writes[static_cast<std::size_t>(c.step - 1) + i];
      EXPECT_EQ(a.bytes, c.tries[i]) << "attempt " << i + 1;
      // Attempts beyond the planned failures must report no error, which makes the last entry of
      // the tries the one that went through.
      EXPECT_EQ(a.error, i < c.failures.size() ? c.failures[i].error : 0) << "attempt " << i + 1;
    }
    for (std::size_t i = 0; i < c.failures.size(); ++i) {
      EXPECT_EQ(screen.rowText(13 + static_cast<int>(i)), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
    }
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

// After "ABC" the next column is 4, so the tab to 6 needs two blanks. Had the refused attempt been
// counted as well, the column would be 7, the tab would lie behind it and a line end would be sent
// instead. The tab's own write fails once too, to show that its blanks are not counted twice
// either.
TEST_F(DevicesTest, AFailedStepDoesNotMoveTheColumn) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.failPrinterWrite(1, 27);
  binding.failPrinterWrite(2, 25);
  terminal.type("\r\r");

  channel.open("LPT1:");
  channel.writeText("ABC");
  channel.tabTo(6);
  channel.writeText("X");
  channel.close();

  EXPECT_EQ(binding.printed(1), "ABC  X");
}

// Columns start at 1 and name the place of the next character. After "AB" that is column 3, so a
// tab to 10 sends seven blanks. A tab to a column already passed ends the line first and then
// sends one blank fewer than the column number.
TEST_F(DevicesTest, TabToCountsCharactersOnThePrinterLine) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  channel.open("LPT2:");
  channel.writeText("AB");
  channel.tabTo(10);   // 7 blanks
  channel.writeText("X");
  channel.tabTo(5);    // past it: line end, blanks from column 1
  // Counting bytes would put the next column at 10, and the tab to 8 would then start a new line.
  // Counting characters gives column 7 and a single blank.
  channel.writeText("\xC3\xA9\xE2\x82\xAC");  // two characters, five bytes
  channel.tabTo(8);    // one blank
  channel.writeText("Z");
  channel.tabTo(10);   // one blank
  channel.tabTo(10);   // already there: nothing is sent
  channel.writeLine("Y");
  channel.writeText("\f");  // the form feed takes no column
  // After the form feed the next column is still 1, so two blanks reach column 3.
  channel.tabTo(3);
  channel.writeText("W");
  channel.tabTo(1);    // past column 1: a line end only
  channel.writeLine("V");
  channel.close();

  EXPECT_EQ(binding.printed(2), "AB       X\r\n    \xC3\xA9\xE2\x82\xAC Z Y\r\n\f  W\r\nV\r\n");
  // Each call that sends something is one write.
  EXPECT_EQ(binding.attempts().size(), 1U + 14U);
}

// On the screen a tab counts from the screen's own left edge, not from where the channel began.
// "AB" starts at column 5 and leaves the cursor at 7, so the tab to 10 writes three blanks. These
// are real cells in the current colours, as the colour checks show, and the binding is not touched
// at all.
TEST_F(DevicesTest, TheScreenChannelWritesAtTheCursorInTheCurrentColours) {
  Channel channel(console, binding, treatedBy(Program::Tavrik));
  console.setColours(7, 1);
  console.placeCursor(3, 5);
  channel.open("SCRN:");
  EXPECT_TRUE(channel.isOpen());
  EXPECT_FALSE(channel.isPrinter());
  channel.writeText("AB");
  channel.tabTo(10);
  channel.writeLine("C");
  channel.tabTo(3);
  channel.writeText("D");
  channel.close();

  EXPECT_EQ(at(3, 1, 11), "    AB   C ");
  EXPECT_TRUE(coloured(screen(), 3, 5, 10, 7, 1));
  EXPECT_EQ(at(4, 1, 4), "  D ");
  EXPECT_TRUE(coloured(screen(), 4, 1, 3, 7, 1));
  EXPECT_TRUE(binding.attempts().empty());
  EXPECT_FALSE(channel.isOpen());
}

// A channel has one device at a time, so a second open must let the first printer go, or it would
// stay held with nothing left to close it. This holds for a change to the screen as well, where no
// new printer takes its place.
TEST_F(DevicesTest, OpeningWhileOpenClosesTheOldDeviceFirst) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  channel.open("LPT1:");
  channel.writeText("one");
  channel.open("LPT4:");
  EXPECT_EQ(binding.printerCloses(), 1);
  channel.writeText("four");
  channel.open("SCRN:");
  EXPECT_EQ(binding.printerCloses(), 2);
  EXPECT_FALSE(binding.printerIsOpen());
  EXPECT_EQ(binding.printed(1), "one");
  EXPECT_EQ(binding.printed(4), "four");
}

// The inner scope ends the channel while the binding lives on, so the close made by the channel's
// destructor can be seen. No close() call is needed when an exception or an early return leaves
// the scope.
TEST_F(DevicesTest, TheChannelIsClosedWhenItGoes) {
  {
    Channel channel(console, binding, treatedBy(Program::Sorvane));
    channel.open("LPT1:");
  }
  EXPECT_FALSE(binding.printerIsOpen());
  EXPECT_EQ(binding.printerCloses(), 1);
}

// Error 52 is not one that the recovery treats, so it gets past the installed recovery as an
// exception and no question is put. Device names must match exactly, capitals included, and LPT4:
// is the highest printer.
TEST_F(DevicesTest, MisusingTheChannelIsAProgramError) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  struct Case {
    const char* what;
    std::function<void()> use;
  };
  const std::vector<Case> cases = {
      {"unknown device", [&] { channel.open("LPT5:"); }},
      {"lower-case device", [&] { channel.open("lpt1:"); }},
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
      EXPECT_EQ(error.number, 52);
    }
  }
  // The checks come before any use of the binding: a misused channel reaches neither a printer nor
  // a file.
  EXPECT_TRUE(binding.attempts().empty());
}

// --- the recovery's table ---

struct Message {
  int number;
  const char* shown;  // with "? " for the new-name messages
};

// The recovery is called directly here, without a channel, to check the text for each number. Some
// numbers share a message, as 61 and 67 do, and only 53 and 64 ask for a new name.
TEST_F(DevicesTest, SorvaneAndKelbritTreatElevenNumbersWithTheirMessages) {
  const std::vector<Message> table = {
      {24, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {25, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {27, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {53, "FILE NOT FOUND. NEW FILE NAME? "},
      {57, "BAD DISK. REPLACE AND PRESS ENTER."},
      {61, "DISK FULL. REPLACE AND PRESS ENTER."},
      {64, "BAD FILE NAME. NEW FILE NAME? "},
      {67, "DISK FULL. REPLACE AND PRESS ENTER."},
      {70, "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."},
      {71, "DISK NOT READY. FIX AND PRESS ENTER."},
      {72, "BAD DISK. REPLACE AND PRESS ENTER."},
  };
  for (Program program : {Program::Sorvane, Program::Kelbrit}) {
    for (const Message& m : table) {
      SCOPED_TRACE(std::string(programName(program)) + " " + std::to_string(m.number));
      ScriptedTerminal keys;
      Console screen(keys);
      Recovery recovery(screen, treatedBy(program));
      installRecovery(recovery);
      screen.setColours(14, 4);
      screen.placeCursor(5, 3);
      keys.type("DEAL9\r");
      // The typed line is returned for each of these messages, even those that just ask for ENTER.
      // Whether it is used as a name is decided by the channel, which a later test checks with
      // error 70.
      EXPECT_EQ(recovery.recoverDeviceError(m.number, "A:DEAL1"), "DEAL9");
      std::string shown = std::string(m.shown) + "DEAL9";
      // The text starts at column 3, so its last column is 3 + size - 1. For error 53 the 31
      // characters of the message and the 5 of "DEAL9" end at column 38.
      EXPECT_EQ(rowText(screen.frame(), 5, 3, 2 + static_cast<int>(shown.size())), shown);
      EXPECT_TRUE(coloured(screen.frame(), 5, 3, 2 + static_cast<int>(shown.size()), 14, 4));
      EXPECT_EQ(screen.row(), 6);
      EXPECT_EQ(screen.column(), 1);
      // Still installed: the next printer error is treated too.
      keys.type("\r");
      EXPECT_EQ(recovery.recoverDeviceError(27, "LPT1:"), "");
    }
  }
}

// Three things are checked for each number: the error arrives as a ProgramError with its number
// and place kept, nothing is drawn, and the recovery has switched itself off. The last point means
// that one untreated error also ends the treatment of those that were treated before it.
TEST_F(DevicesTest, UntreatedNumbersSwitchTheRecoveryOffAndBecomeFinal) {
  struct Case {
    Program program;
    int number;
  };
  std::vector<Case> cases;
  for (Program program : {Program::Tavrik, Program::Olvenna}) {
    for (int number : {53, 57, 61, 64, 67, 68, 70, 71, 72, 75, 76, 62}) cases.push_back({program, number});
  }
  for (Program program : {Program::Sorvane, Program::Kelbrit}) {
    for (int number : {62, 68, 75, 76, 52}) cases.push_back({program, number});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(programName(c.program)) + " " + std::to_string(c.number));
    ScriptedTerminal keys;
    Console screen(keys);
    Recovery recovery(screen, treatedBy(c.program));
    installRecovery(recovery);
    screen.placeCursor(5, 3);
    try {
      recovery.recoverDeviceError(c.number, "LPT1:");
      ADD_FAILURE() << "recovered";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.number, c.number);
      EXPECT_EQ(error.place, "LPT1:");
    }
    EXPECT_EQ(rowText(screen.frame(), 5, 1, 10), blanks(10));  // no message
    // Once off, even a printer error is final, until the recovery is installed again.
    EXPECT_THROW(recovery.recoverDeviceError(27, "LPT1:"), ProgramError);
    installRecovery(recovery);
    keys.type("\r");
    EXPECT_EQ(recovery.recoverDeviceError(27, "LPT1:"), "");
  }
}

// No keys are queued, because no question may be put. The error carries the device name as its
// place, for the report to print, and the failed open leaves the channel closed.
TEST_F(DevicesTest, WithoutAnInstalledRecoveryEveryErrorIsFinal) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  binding.failPrinterOpen(1, 27);
  try {
    channel.open("LPT2:");
    ADD_FAILURE() << "opened";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, 27);
    EXPECT_EQ(error.place, "LPT2:");
  }
  EXPECT_FALSE(channel.isOpen());
}

// --- the fatal error report ---

struct FatalCase {
  Program program;
  int number;
  const char* report;
};

// The first line goes through and the second write fails with a number outside the three printer
// errors. The exception leaves the flow, runFlow turns it into the report and waits for a key, and
// what was printed before stays printed.
TEST_F(DevicesTest, DeviceErrorsTavrikAndOlvennaDoNotTreatEndTheProgramWithTheFatalReport) {
  const std::vector<FatalCase> cases = {
      {Program::Tavrik, 57, "Device I/O error in LPT1:"},
      {Program::Tavrik, 68, "Device unavailable in LPT1:"},
      {Program::Olvenna, 57, "Device I/O error in LPT1:"},
      {Program::Olvenna, 68, "Device unavailable in LPT1:"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(std::string(programName(c.program)) + " " + std::to_string(c.number));
    ScriptedTerminal keys;
    Console screen(keys);
    FakeBinding printer;
    Channel channel(screen, printer, treatedBy(c.program));
    printer.failPrinterWrite(2, c.number);
    // The report waits for a key before runFlow returns, so one must be queued. It is not echoed
    // on the screen.
    keys.type("x");
    ProgramEnd end = runFlow(screen, [&] {
      installRecovery(channel.recovery());
      screen.setColours(7, 1);
      screen.clearScreen();
      channel.open("LPT1:");
      channel.writeLine("Monthly Payment");
      screen.placeCursor(8, 10);
      channel.writeLine("Total Payments");
      // Not reached when all is well: the write above must throw, or a report would go on printing
      // after its device has been lost.
      ADD_FAILURE() << "the flow went on after the final error";
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.farewell, "");
    EXPECT_EQ(printer.printed(1), "Monthly Payment\r\n");
    // The report ends the current line before it starts. With the cursor at row 8, column 10
    // nothing is written there, and the error text begins at column 1 of row 9.
    EXPECT_EQ(rowText(screen.frame(), 8, 10, 20), blanks(11));  // the line end of the report
    std::string report = c.report;
    EXPECT_EQ(screen.rowText(9), report + blanks(80 - static_cast<int>(report.size())));
    EXPECT_TRUE(coloured(screen.frame(), 9, 1, static_cast<int>(report.size()), 7, 1));
    EXPECT_EQ(screen.rowText(10), "Hit any key to return to system" + blanks(49));
    EXPECT_EQ(keys.keysLeft(), 0U);  // the key was waited for
    // The recovery was switched off: even a printer error is final now.
    EXPECT_THROW(channel.recovery().recoverDeviceError(27, "LPT1:"), ProgramError);
  }
}

// At the open the error takes the same way as at a write. The cursor stood at row 12, column 28,
// so the report starts on row 13, and the channel does not count as open afterwards.
TEST_F(DevicesTest, APrinterThatIsUnavailableAtTheOpenEndsOlvenna) {
  Channel channel(console, binding, treatedBy(Program::Olvenna));
  binding.failPrinterOpen(1, 68);
  terminal.type(" ");
  ProgramEnd end = runFlow(console, [&] {
    installRecovery(channel.recovery());
    console.placeCursor(12, 28);
    channel.open("LPT1:");
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(at(13, 1, 27), "Device unavailable in LPT1:");
  EXPECT_EQ(at(14, 1, 31), "Hit any key to return to system");
  EXPECT_FALSE(channel.isOpen());
}

TEST_F(DevicesTest, ErrorsOfTheProgramItselfGiveTheFatalReport) {
  console.placeCursor(3, 1);
  console.writeText("Year 1");
  terminal.type("q");
  // Error 11 is thrown by the flow itself, without a channel or a recovery, and an empty place
  // leaves out the " in " part of the report. The text already on row 3 is kept, as the report
  // starts on the row below.
  ProgramEnd end = runFlow(console, [] { throw ProgramError{11, ""}; });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(4), "Division by zero" + blanks(64));  // no place, no " in "
  EXPECT_EQ(at(5, 1, 32), "Hit any key to return to system ");
}

TEST_F(DevicesTest, AnIllegalPictureArrivesAtTheFatalReport) {
  terminal.type("q");
  // The picture has no place for a number in it, and formatPicture raises that as a ProgramError,
  // so it ends in the same report as a device error. Nothing was written before, so the line end
  // takes the report from row 1 to row 2.
  ProgramEnd end = runFlow(console, [] { formatPicture("no field", 1.0F); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(at(2, 1, 21), "Illegal function call");
  EXPECT_EQ(at(3, 1, 31), "Hit any key to return to system");
}

// A flow that returns gives status 0, and a ProgramEnd thrown from deep inside comes back with its
// status and farewell unchanged. No keys are queued, so neither of these ends may wait for one.
TEST_F(DevicesTest, RunFlowReturnsHowTheProgramEnded) {
  EXPECT_EQ(runFlow(console, [] {}).status, 0);
  ProgramEnd broken = runFlow(console, [] { throw ProgramEnd{130, "*Break*"}; });
  EXPECT_EQ(broken.status, 130);
  EXPECT_EQ(broken.farewell, "*Break*");
  EXPECT_EQ(row(1), blanks(80));  // no report for an ordinary end
}

// A terminal whose input has ended: every read ends the program.
class EndedTerminal final : public Terminal {
 public:
  // The frame is copied, since the test looks at it after the report is over and the console may
  // have changed its own frame by then.
  void present(const Frame& frame) override { last = frame; }
  Key readKey(int) override { throw ProgramEnd{0, ""}; }
  void flushInput() override {}
  void bell() override {}
  void pause(int) override {}
  Frame last;
};

TEST_F(DevicesTest, TheFatalReportEndsCleanlyWhenInputHasEnded) {
  EndedTerminal ended;
  Console screen(ended);
  ProgramEnd end = runFlow(screen, [] { throw ProgramError{76, "/no/such/dir/DEAL"}; });
  // The read that waits for "any key" throws a ProgramEnd with status 0. That must not replace the
  // status 1 of the error being reported, or the caller would take a failed program for one that
  // ended well.
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(rowText(ended.last, 2, 1, 35), "Path not found in /no/such/dir/DEAL");
  EXPECT_EQ(rowText(ended.last, 3, 1, 31), "Hit any key to return to system");
}

// --- data files ---

TEST_F(DevicesTest, AMissingFileAsksANewNameAndTheNextOpenUsesIt) {
  // The open is tried with three names in turn: the one asked for, then each name the user types
  // after a refusal. The function passed to openFile turns the typed text into the full name, here
  // by putting "B:" in front, so the user types it without the drive.
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.putFile("B:DEAL08", "\"Ann\",\"Moss\"\r\n1500\r\n");
  console.setColours(14, 0, 0);
  console.placeCursor(1, 1);
  terminal.type("DEAL07X\rDEAL08\r");  // the first new name is missing too

  // The name that was opened in the end is returned, and callers need it because it may differ
  // from the one they passed in.
  std::string opened = channel.openFile("B:DEAL07", FileMode::Read,
                                        [](const std::string& typed) { return "B:" + typed; });

  EXPECT_EQ(opened, "B:DEAL08");
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"B:DEAL07", "B:DEAL07X", "B:DEAL08"}));
  EXPECT_EQ(row(1), "FILE NOT FOUND. NEW FILE NAME? DEAL07X" + blanks(42));
  EXPECT_EQ(row(2), "FILE NOT FOUND. NEW FILE NAME? DEAL08" + blanks(43));
  EXPECT_TRUE(channel.isFile());
  EXPECT_FALSE(channel.atEndOfFile());
  EXPECT_EQ(channel.readLine(), "\"Ann\",\"Moss\"");
  EXPECT_EQ(channel.readLine(), "1500");
  // The line end after "1500" closes that line and does not begin an empty third one.
  EXPECT_TRUE(channel.atEndOfFile());
  // Reading past the end is not treated: a final error in the file's name.
  try {
    channel.readLine();
    ADD_FAILURE() << "read past the end";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, 62);
    EXPECT_EQ(error.place, "B:DEAL08");
  }
}

TEST_F(DevicesTest, ABadFileNameAsksANewNameForTheWrite) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  // The first open is refused for its name and, later, the second write for a full disk. The first
  // answer is a name, the second a bare ENTER. As no function for the typed name is passed,
  // "GOOD.DAT" is used as typed.
  binding.failFileOpen(1, 64);
  binding.failFileWrite(2, 61);
  console.placeCursor(14, 1);
  terminal.type("GOOD.DAT\r\r");

  EXPECT_EQ(channel.openFile("BAD|NAME", FileMode::Write), "GOOD.DAT");
  channel.writeLine("\"Ann\",\"Moss\"");
  channel.writeText("1500");
  channel.writeText(",");
  channel.writeLine("2.5");
  channel.close();

  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"BAD|NAME", "GOOD.DAT"}));
  EXPECT_EQ(row(14), "BAD FILE NAME. NEW FILE NAME? GOOD.DAT" + blanks(42));
  EXPECT_EQ(row(15), "DISK FULL. REPLACE AND PRESS ENTER." + blanks(45));
  // The write that met the full disk was sent again, and the file holds each piece once and in
  // order. Pieces written with writeText join up on one line until writeLine ends it.
  EXPECT_EQ(binding.file("GOOD.DAT"), "\"Ann\",\"Moss\"\r\n1500,2.5\r\n");
  EXPECT_FALSE(binding.file("BAD|NAME").has_value());
  EXPECT_EQ(binding.fileCloses(), 1);
}

TEST_F(DevicesTest, AnEmptyNewNameIsABadNameAskedAgain) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.putFile("C:/DEALS/DEAL08", "1500\r\n");
  terminal.type("\rDEAL08\r");
  auto withPath = [](const std::string& typed) { return "C:/DEALS/" + typed; };
  EXPECT_EQ(channel.openFile("C:/DEALS/DEAL07", FileMode::Read, withPath), "C:/DEALS/DEAL08");
  // The empty answer reaches the binding as it is. Sent through withPath it would become
  // "C:/DEALS/", the name of a folder, and the user would not get the bad name message that asks
  // again.
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"C:/DEALS/DEAL07", "", "C:/DEALS/DEAL08"}));
  EXPECT_EQ(row(1), "FILE NOT FOUND. NEW FILE NAME? " + blanks(49));
  EXPECT_EQ(row(2), "BAD FILE NAME. NEW FILE NAME? DEAL08" + blanks(44));
}

TEST_F(DevicesTest, ANewNameIsOnlyTakenAfterTheNewNameMessages) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.failFileOpen(1, 70);
  // Error 70 asks for the disk to be changed, not for a name, so whatever is typed before ENTER is
  // dropped and the same name is opened again.
  terminal.type("IGNORED\r");
  EXPECT_EQ(channel.openFile("DEAL", FileMode::Write), "DEAL");
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"DEAL", "DEAL"}));
  EXPECT_EQ(at(1, 1, 45), "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.");
}

TEST_F(DevicesTest, AReadThatFailsIsRecoveredAndTheLineReadAgain) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.putFile("DEAL", "one\r\ntwo\r\n");
  // The second read fails once. The retry must return "two": a line skipped or read twice would
  // shift the fields of a data file without any message.
  binding.failFileRead(2, 71);
  terminal.type("\r");
  channel.openFile("DEAL", FileMode::Read);
  EXPECT_EQ(channel.readLine(), "one");
  EXPECT_EQ(channel.readLine(), "two");
  EXPECT_EQ(at(1, 1, 36), "DISK NOT READY. FIX AND PRESS ENTER.");
}

// --- the questions ---

TEST_F(DevicesTest, PrinterNumbersOutsideOneToFourAreAskedAgainFromAClearedScreen) {
  // Among the refused answers are an empty line and the numbers 2.5 and 4.0001, so the value must
  // be whole as well as in range and is not rounded to a printer near it.
  for (const char* refused : {"0", "5", "-1", "", "2.5", "4.0001"}) {
    SCOPED_TRACE(std::string("refused \"") + refused + "\"");
    ScriptedTerminal keys;
    Console screen(keys);
    // The red background shows how often the screen was cleared: the first question clears it in
    // the colours it finds, and the repeated one changes to yellow on black first. Only the box
    // stays red.
    screen.setColours(14, 4, 4);
    screen.clearScreen();  // red, as the analysis menu leaves it
    screen.placeCursor(20, 1);
    screen.writeText("menu text");
    keys.type(std::string(refused) + "\r2\r");

    EXPECT_EQ(askPrinterNumber(screen), "LPT2:");

    const Frame& f = screen.frame();
    EXPECT_EQ(rowText(f, 11, 23, 57), "\u2554" + repeat("\u2550", 33) + "\u2557");
    // The refused answer is gone and the box shows just the second one, as the screen was cleared
    // in between.
    EXPECT_EQ(rowText(f, 12, 23, 57), "\u2551 Use Printer Number [ 1 - 4 ]:2  \u2551");
    EXPECT_EQ(rowText(f, 13, 23, 57), "\u255a" + repeat("\u2550", 33) + "\u255d");
    for (int r = 11; r <= 13; ++r) EXPECT_TRUE(coloured(f, r, 23, 57, 14, 4)) << r;
    // The second screen was cleared in yellow on black with a black border.
    EXPECT_EQ(screen.rowText(20), blanks(80));
    EXPECT_TRUE(coloured(f, 1, 1, 80, 14, 0));
    EXPECT_EQ(f.border, 0);
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

TEST_F(DevicesTest, PrinterNumbersOneToFourNameTheirPrinter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "LPT1:"}, {"2", "LPT2:"}, {"3", "LPT3:"}, {"4", "LPT4:"}, {" 4 ", "LPT4:"}, {"3.0", "LPT3:"}};
  for (const auto& [typed, device] : cases) {
    SCOPED_TRACE(typed);
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setColours(14, 4, 4);
    screen.clearScreen();
    keys.type(typed + "\r");
    EXPECT_EQ(askPrinterNumber(screen), device);
    // Asked once: the first screen, cleared in the colours current at the call, stays red.
    EXPECT_TRUE(coloured(screen.frame(), 1, 1, 80, 14, 4));
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

TEST_F(DevicesTest, TheDealWorksheetPrinterReadyScreenGoesOnOnlyWithEnter) {
  console.setColours(14, 4, 4);
  console.clearScreen();
  // An ordinary character, Escape, an arrow and a space are each thrown away while the screen
  // waits. The ENTER at the end is the key that lets it go on.
  terminal.type("x");
  terminal.press(keys::kEscape);
  terminal.press(keys::kUp);
  terminal.type(" \r");

  waitPrinterReady(console, PrinterReady::RedBoxOnClearedScreen);

  EXPECT_EQ(terminal.keysLeft(), 0U);
  // While it waited: the box on a black screen.
  const Frame& waiting = terminal.lastFrame();
  EXPECT_EQ(rowText(waiting, 11, 23, 57), "\u2554" + repeat("\u2550", 33) + "\u2557");
  EXPECT_EQ(rowText(waiting, 12, 23, 57), "\u2551 Turn on printer and press ENTER \u2551");
  EXPECT_EQ(rowText(waiting, 13, 23, 57), "\u255a" + repeat("\u2550", 33) + "\u255d");
  EXPECT_TRUE(coloured(waiting, 12, 23, 57, 14, 4));
  EXPECT_TRUE(coloured(waiting, 1, 1, 80, 14, 0));
  EXPECT_EQ(waiting.cursorRow, 12);
  // The message starts at column 25 and its 31 characters end at column 55, so the cursor waits
  // right behind the text, inside the box.
  EXPECT_EQ(waiting.cursorColumn, 56);
  // Afterwards: the "Please wait" line alone on a black screen.
  EXPECT_EQ(row(12), blanks(27) + "Please wait......Printing" + blanks(28));
  EXPECT_EQ(row(11), blanks(80));
  EXPECT_TRUE(coloured(screen(), 12, 1, 80, 14, 0));
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.border(), 0);
}

TEST_F(DevicesTest, OlvennasPrinterReadyScreenIsInItsOwnColours) {
  // No border colour is given and the background stays black: this variant clears and draws in
  // whatever colours are set, where the deal worksheet's box sets red itself.
  console.setColours(14, 0);
  console.placeCursor(5, 5);
  console.writeText("method menu");
  terminal.press(keys::kEscape);
  terminal.type("\r");

  waitPrinterReady(console, PrinterReady::BoxInCurrentColours);

  EXPECT_EQ(terminal.keysLeft(), 0U);
  const Frame& waiting = terminal.lastFrame();
  EXPECT_EQ(rowText(waiting, 5, 5, 15), blanks(11));
  EXPECT_EQ(rowText(waiting, 12, 23, 57), "\u2551 Turn on printer and press ENTER \u2551");
  EXPECT_TRUE(coloured(waiting, 11, 23, 57, 14, 0));
  EXPECT_EQ(waiting.cursorRow, 13);  // Olvenna ends the message's line
  EXPECT_EQ(waiting.cursorColumn, 1);
  EXPECT_EQ(at(12, 28, 52), "Please wait......Printing");
  EXPECT_EQ(at(12, 23, 27), blanks(5));
}

TEST_F(DevicesTest, TavriksPrinterReadyBoxFollowsThePrintoutChoice) {
  console.setColours(7, 1);
  console.clearScreen();
  console.placeCursor(18, 1);  // where "Enter choice" leaves the cursor
  // The "c" is not ENTER and is ignored. The box does not clear the screen but is drawn from the
  // row below the cursor, so a cursor on row 18 puts it on rows 19 to 21.
  terminal.type("c");
  terminal.type("\r");

  waitPrinterReady(console, PrinterReady::ReturnBoxBelowCursor);

  EXPECT_EQ(terminal.keysLeft(), 0U);
  EXPECT_EQ(at(19, 1, 21), blanks(21));
  EXPECT_EQ(at(19, 22, 57), "\u2554" + repeat("\u2550", 34) + "\u2557");
  EXPECT_EQ(at(20, 22, 57), "\u2551 Turn on printer - Press RETURN   \u2551");
  EXPECT_EQ(at(21, 22, 57), "\u255a" + repeat("\u2550", 34) + "\u255d");
  for (int r = 19; r <= 21; ++r) EXPECT_TRUE(coloured(screen(), r, 1, 57, 7, 1)) << r;
  EXPECT_EQ(console.row(), 22);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(DevicesTest, AnotherCopyIsDecidedByTheFirstKey) {
  struct Case {
    Key key;
    bool yes;
  };
  // Unlike the output question, this one takes any first key as the answer. ENTER, Escape and a
  // function key all mean no, so a stray key cannot start another printout.
  const std::vector<Case> cases = {{"y", true},  {"Y", true},          {"N", false},
                                   {"n", false}, {keys::kEnter, false}, {keys::kEscape, false},
                                   {keys::function(1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setColours(14, 0, 0);
    screen.clearScreen();
    keys.press(c.key);
    // A yes goes straight on to the printer-ready screen, which waits for an ENTER of its own.
    // After a no this key would be left over and fail the check on the keys left.
    if (c.yes) keys.type("\r");  // the printer-ready screen

    EXPECT_EQ(askAnotherCopy(screen), c.yes);
    EXPECT_EQ(keys.keysLeft(), 0U);

    const Frame& f = screen.frame();
    if (c.yes) {
      EXPECT_EQ(rowText(f, 12, 28, 52), "Please wait......Printing");
    } else {
      // The box stays on the screen.
      EXPECT_EQ(rowText(f, 11, 28, 52), "\u2554" + repeat("\u2550", 23) + "\u2557");
      EXPECT_EQ(rowText(f, 12, 28, 52), "\u2551   Another Copy   Y/N: \u2551");
      EXPECT_EQ(rowText(f, 13, 28, 52), "\u255a" + repeat("\u2550", 23) + "\u255d");
      for (int r = 11; r <= 13; ++r) EXPECT_TRUE(coloured(f, r, 28, 52, 14, 4)) << r;
    }
  }
}

TEST_F(DevicesTest, TheOutputQuestionIgnoresOtherKeys) {
  struct Case {
    Program program;
    Key answer;
  };
  for (const Case& c : {Case{Program::Olvenna, "s"}, Case{Program::Olvenna, "S"}, Case{Program::Tavrik, "S"},
                        Case{Program::Tavrik, "s"}}) {
    SCOPED_TRACE(std::string(programName(c.program)) + " " + c.answer);
    ScriptedTerminal keys;
    Console screen(keys);
    FakeBinding printer;
    Channel channel(screen, printer, treatedBy(c.program));
    if (c.program == Program::Tavrik) {
      screen.setColours(7, 1);
    } else {
      screen.setColours(14, 0);
    }
    screen.clearScreen();
    screen.placeCursor(8, 20);
    screen.writeText("Total Amount of your loan: $");
    // The keys before the answer are neither S nor P, and the question keeps waiting through all
    // four of them.
    keys.type("x");
    keys.press(keys::kEnter);
    keys.press(keys::kUp);
    keys.press(keys::kLeft);
    keys.press(c.answer);

    // The key comes back as it was typed, small or capital, so a caller that compares it has to
    // accept both. By then the channel has been opened on the screen, and no printer has been
    // touched.
    EXPECT_EQ(askOutputDevice(screen, channel, outputQuestionOf(screen, c.program)), c.answer);

    EXPECT_EQ(keys.keysLeft(), 0U);
    EXPECT_TRUE(channel.isOpen());
    EXPECT_FALSE(channel.isPrinter());
    EXPECT_TRUE(printer.attempts().empty());
    const Frame& f = screen.frame();
    int fg = c.program == Program::Tavrik ? 7 : 14;
    int bg = c.program == Program::Tavrik ? 1 : 0;
    EXPECT_EQ(rowText(f, 17, 20, 59), "\u2554" + repeat("\u2550", 38) + "\u2557");
    EXPECT_EQ(rowText(f, 18, 20, 59), "\u2551 Send output to [S]creen or [P]rinter \u2551");
    EXPECT_EQ(rowText(f, 19, 20, 59), "\u255a" + repeat("\u2550", 38) + "\u255d");
    for (int r = 17; r <= 19; ++r) EXPECT_TRUE(coloured(f, r, 20, 59, fg, bg)) << r;
    // Olvenna clears first; Tavrik draws over its entry screen.
    EXPECT_EQ(rowText(f, 8, 20, 47), c.program == Program::Tavrik ? "Total Amount of your loan: $" : blanks(28));
    // Writing to the channel now goes to the screen.
    screen.placeCursor(1, 1);
    channel.writeText("Year");
    EXPECT_EQ(rowText(screen.frame(), 1, 1, 4), "Year");
  }
}

TEST_F(DevicesTest, TavriksPrinterPathCallsThePrintoutChoiceThenTheBoxThenOpensLpt1) {
  Channel channel(console, binding, treatedBy(Program::Tavrik));
  console.setColours(7, 1);
  console.clearScreen();
  std::vector<std::string> order;
  // The hook runs at each attempt on the binding, and the number of keys left shows how far the
  // dialogue had come: one key left means the printer-ready box has not been answered, none means
  // it has.
  binding.onAttempt([&](const FakeBinding::Attempt& a) {
    order.push_back("open " + a.target + " with " + std::to_string(terminal.keysLeft()) + " keys left");
  });
  terminal.type("xp");
  terminal.type("\r");  // the printer-ready box

  // The function clears the screen and leaves the cursor on row 18, as the printout choice would.
  // The box that follows takes its place from that cursor, so the function has to run before the
  // box is drawn.
  Key choice = askOutputDevice(console, channel, outputQuestionOf(console, Program::Tavrik, [&] {
    order.push_back("printout choice with " + std::to_string(terminal.keysLeft()) + " keys left");
    console.clearScreen();
    console.placeCursor(18, 1);
  }));

  EXPECT_EQ(choice, "p");
  EXPECT_EQ(order, (std::vector<std::string>{"printout choice with 1 keys left", "open LPT1: with 0 keys left"}));
  EXPECT_TRUE(channel.isPrinter());
  EXPECT_EQ(at(19, 22, 57), "\u2554" + repeat("\u2550", 34) + "\u2557");
  EXPECT_EQ(at(20, 22, 57), "\u2551 Turn on printer - Press RETURN   \u2551");
  EXPECT_EQ(at(21, 22, 57), "\u255a" + repeat("\u2550", 34) + "\u255d");
  EXPECT_TRUE(coloured(screen(), 20, 22, 57, 7, 1));
  channel.writeLine("Loan Summary");
  EXPECT_EQ(binding.printed(1), "Loan Summary\r\n");
}

TEST_F(DevicesTest, OlvennasPrinterPathShowsItsPrinterReadyScreenThenOpensLpt1) {
  Channel channel(console, binding, treatedBy(Program::Olvenna));
  console.setColours(14, 0);
  // The start value cannot come from the three queued keys, so a 99 at the end would mean that the
  // printer was never opened.
  std::size_t keysAtOpen = 99;
  binding.onAttempt([&](const FakeBinding::Attempt&) { keysAtOpen = terminal.keysLeft(); });
  terminal.type("P");
  terminal.press(keys::kEscape);
  terminal.type("\r");

  EXPECT_EQ(askOutputDevice(console, channel, outputQuestionOf(console, Program::Olvenna)), "P");

  EXPECT_EQ(keysAtOpen, 0U);
  EXPECT_TRUE(channel.isPrinter());
  EXPECT_EQ(rowText(terminal.lastFrame(), 12, 25, 55), "Turn on printer and press ENTER");
  EXPECT_EQ(at(12, 28, 52), "Please wait......Printing");
  EXPECT_EQ(at(18, 21, 58), blanks(38));  // the output question was cleared away
}

// --- the system binding, on real files ---

class TemporaryDirectory {
 public:
  // mkdtemp writes the unique name over the six X's, so it needs a buffer of its own that it may
  // change. A failure throws, because going on without a folder would put the test's files
  // somewhere else.
  TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "devices_test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    // The form that takes an error_code does not throw for a file system error, which matters in a
    // destructor that may be running while another exception is on its way.
    fs::remove_all(path_, ignored);
  }
  // Each object removes its folder when it goes, so a copy would remove it while the first one is
  // still in use.
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A file that does not exist gives an empty string, just as an empty file does. Binary mode leaves
// the bytes as they are on the disk.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeContent(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// One printer write; when it goes through, the printer took all of it.
int writePrinter(DeviceBinding& binding, std::string_view bytes) {
  // Tests that only need the error number use this. Those that check a part taken call the binding
  // directly, because the count is thrown away here, apart from the check that a success means all
  // of the bytes.
  std::size_t taken = 0;
  int error = binding.writePrinter(bytes, taken);
  if (error == 0) {
    EXPECT_EQ(taken, bytes.size());
  }
  return error;
}

// A device that is always full. Where one can be made (as root), it is a node of its own in
// `dir`: a printer holds a lock on its device, and /dev/full is shared with every other test
// that runs at the same time.
std::string fullDevice(const TemporaryDirectory& dir) {
  std::string node = dir / "full";
  // The node gets the device numbers that Linux gives /dev/full. Making it can succeed on a file
  // system that does not let devices be opened, so it is tried with an open before it is used.
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return node;
    }
    ::unlink(node.c_str());  // a folder whose file system refuses device nodes
  }
  return "/dev/full";
}

// Printer n is the file LPTn.PRN in the binding's folder. Opening it again adds to the end, so the
// second report follows the first. Bytes go through unchanged, the form feed and the euro sign
// included.
TEST(SystemBinding, APrinterAppendsToItsSpoolFile) {
  TemporaryDirectory dir;
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openPrinter(2), 0);
  EXPECT_EQ(writePrinter(*binding, "Page one\r\n\f\r\n"), 0);
  // Each write is on the device as soon as it returns.
  EXPECT_EQ(contentOf(dir / "LPT2.PRN"), "Page one\r\n\f\r\n");
  binding->closePrinter();
  ASSERT_EQ(binding->openPrinter(2), 0);
  EXPECT_EQ(writePrinter(*binding, "Copy \xE2\x82\xAC"), 0);
  binding->closePrinter();
  EXPECT_EQ(contentOf(dir / "LPT2.PRN"), "Page one\r\n\f\r\nCopy \xE2\x82\xAC");
  EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));
}

TEST(SystemBinding, WithoutADirectoryTheSpoolIsInTheCurrentDirectory) {
  TemporaryDirectory dir;
  fs::path before = fs::current_path();
  fs::current_path(dir.path());
  auto binding = makeSystemBinding();
  // The current directory belongs to the whole process, so the results are kept and checked after
  // it has been set back. An ASSERT in between would return with the process still inside a folder
  // that is about to be removed.
  int opened = binding->openPrinter(3);
  int written = writePrinter(*binding, "x\r\n");
  binding->closePrinter();
  fs::current_path(before);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(contentOf(dir / "LPT3.PRN"), "x\r\n");
}

TEST(SystemBinding, PrinterFailuresAreAlwaysPrinterErrors) {
  TemporaryDirectory dir;
  auto binding = makeSystemBinding(dir.path().string(), 50);
  // A full device: out of paper.
  fs::create_symlink(fullDevice(dir), dir / "LPT1.PRN");
  ASSERT_EQ(binding->openPrinter(1), 0);
  EXPECT_EQ(writePrinter(*binding, "line\r\n"), 27);
  binding->closePrinter();
  // A spool name that is a directory, and a link to nowhere in a missing directory: a fault.
  fs::create_directory(dir / "LPT2.PRN");
  EXPECT_EQ(binding->openPrinter(2), 25);
  // The link itself can be made, but the folder it points into is missing, so the open cannot
  // create the file behind it.
  fs::create_symlink(dir.path() / "gone" / "printer", dir / "LPT3.PRN");
  EXPECT_EQ(binding->openPrinter(3), 25);
  // A printer that is a pipe nobody reads: a fault at the open, not a hang.
  ASSERT_EQ(::mkfifo((dir / "LPT4.PRN").c_str(), 0644), 0);
  EXPECT_EQ(binding->openPrinter(4), 25);
}

TEST(SystemBinding, APrinterThatGoesAwayIsAFaultAndOneThatTakesNothingTimesOut) {
  TemporaryDirectory dir;
  auto binding = makeSystemBinding(dir.path().string(), 50);
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Without O_NONBLOCK this open would wait for a writer, and the test would hang before it got to
  // the printer. The reader must be there first, since the previous test shows that a pipe without
  // one is refused.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(binding->openPrinter(1), 0);
  EXPECT_EQ(writePrinter(*binding, "first"), 0);
  // The reader goes: the write would raise SIGPIPE; the program lives on and sees a fault.
  ::close(reader);
  EXPECT_EQ(writePrinter(*binding, "second"), 25);
  // The retry opens the device afresh; with a reader that never reads, more than a pipe
  // holds cannot go through, and the write gives up instead of hanging.
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Four megabytes are far more than a pipe holds by default, so the write is stuck part of the
  // way. Error 24 keeps a printer that takes nothing apart from one that has gone, which is 25.
  EXPECT_EQ(writePrinter(*binding, std::string(4 * 1024 * 1024, 'x')), 24);
  binding->closePrinter();
  ::close(reader);
}

TEST(SystemBinding, DataFileFaultsHaveTheirNumbers) {
  TemporaryDirectory dir;
  fs::create_directory(dir / "deals");
  writeContent(dir / "plain", "text");
  fs::create_symlink("/dev/full", dir / "full.dat");
  auto binding = makeSystemBinding(dir.path().string());
  // The order of causes matters for these numbers: a missing file in a folder that exists is 53,
  // but when the way to it is broken it is 76, whether the folder is missing or is a plain file. A
  // folder named where a file is wanted gives 75.
  struct Case {
    std::string name;
    FileMode mode;
    int error;
  };
  const std::vector<Case> cases = {
      {"deals", FileMode::Write, 75},             // a directory
      {"deals", FileMode::Read, 75},
      {"deals/", FileMode::Read, 75},
      {"missing/DEAL07", FileMode::Write, 76},    // a missing directory
      {"missing/DEAL07", FileMode::Read, 76},
      {"plain/DEAL07", FileMode::Read, 76},       // a file where a directory should be
      {"plain/DEAL07", FileMode::Write, 76},
      {"deals/DEAL07", FileMode::Read, 53},       // a missing file
      {"DEAL07", FileMode::Read, 53},
      {"", FileMode::Write, 64},                  // no name, a NUL byte, a name too long
      {"", FileMode::Read, 64},
      {std::string("DE\0AL", 5), FileMode::Write, 64},
      {std::string(NAME_MAX + 1, 'N'), FileMode::Write, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name.substr(0, 20) + "\" " + (c.mode == FileMode::Write ? "write" : "read"));
    EXPECT_EQ(binding->openFile(c.name, c.mode), c.error);
  }
  // A name cut off at the NUL byte would have made this file.
  EXPECT_FALSE(fs::exists(dir / "DE"));
  // A full disk.
  ASSERT_EQ(binding->openFile("full.dat", FileMode::Write), 0);
  EXPECT_EQ(binding->writeFile("\"Ann\"\r\n"), 61);
  binding->closeFile();
}

TEST(SystemBinding, ReadingTakesOnlyRegularFilesAndLinesUpToTheLongestAFileMayHold) {
  TemporaryDirectory dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  const std::string longest(65536, 'x');
  // The first line has exactly 65536 characters, not counting its line end, and must be read. The
  // second has 65537 and must be refused.
  writeContent(dir / "long", longest + "\r\n" + longest + "y\r\n");
  auto binding = makeSystemBinding(dir.path().string());
  // A pipe and a device are refused at the open, like a folder, never waited on.
  EXPECT_EQ(binding->openFile("pipe", FileMode::Read), 75);
  EXPECT_EQ(binding->openFile("/dev/zero", FileMode::Read), 75);
  EXPECT_EQ(binding->openFile("/dev/null", FileMode::Read), 75);
  ASSERT_EQ(binding->openFile("long", FileMode::Read), 0);
  std::string line;
  ASSERT_EQ(binding->readFileLine(line), 0);
  EXPECT_EQ(line, longest);
  EXPECT_EQ(binding->readFileLine(line), 23);  // one byte more: "Line too long"
  binding->abandonFile();
}

TEST(SystemBinding, AnAbsoluteDataFileNameIsTakenAsIt) {
  TemporaryDirectory dir;
  TemporaryDirectory other;
  auto binding = makeSystemBinding(dir.path().string());
  // The binding has a folder of its own, but a full path is not put behind it: the file appears in
  // the other folder.
  ASSERT_EQ(binding->openFile(other / "DEAL", FileMode::Write), 0);
  EXPECT_EQ(binding->writeFile("1500\r\n"), 0);
  binding->closeFile();
  EXPECT_EQ(contentOf(other / "DEAL"), "1500\r\n");
}

TEST(SystemBinding, DataFilesAreReplacedAndReadBackLineByLine) {
  TemporaryDirectory dir;
  writeContent(dir / "DEAL07", "an older and longer file\r\n");
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Write), 0);
  EXPECT_EQ(binding->writeFile("\"Ann\",\"Moss\"\r\n"), 0);
  EXPECT_EQ(binding->writeFile("1500\r\n"), 0);
  EXPECT_EQ(binding->writeFile("\r\n"), 0);
  EXPECT_EQ(binding->writeFile("\"EXIT\",0\r\n"), 0);
  // The old file stands until the new one is committed whole.
  EXPECT_EQ(contentOf(dir / "DEAL07"), "an older and longer file\r\n");
  // The close puts the new contents in place, so its result has to be looked at as well. After
  // writes that all went well, the old file is still the one on the disk.
  EXPECT_EQ(binding->closeFile(), 0);
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"Ann\",\"Moss\"\r\n1500\r\n\r\n\"EXIT\",0\r\n");

  ASSERT_EQ(binding->openFile("DEAL07", FileMode::Read), 0);
  std::vector<std::string> lines;
  while (!binding->atEndOfFile()) {
    std::string line;
    ASSERT_EQ(binding->readFileLine(line), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"\"Ann\",\"Moss\"", "1500", "", "\"EXIT\",0"}));
  // A read that fails leaves the caller's string alone, so a filled string is no sign of success
  // and the error number has to be checked.
  std::string line = "unchanged";
  EXPECT_EQ(binding->readFileLine(line), 62);
  EXPECT_EQ(line, "unchanged");
  binding->closeFile();
}

TEST(SystemBinding, LineEndsOfEveryKindAndALastLineWithoutOne) {
  TemporaryDirectory dir;
  // Long enough that lines cross the binding's read blocks.
  std::string longLine(10000, 'a');
  // One line ends in a line feed, one in a carriage return and the rest in both. The pair counts
  // as one line end: "dos" is followed by a single empty line, not by several. The last line has
  // no end and is still returned.
  writeContent(dir / "MIXED", "unix\nmac\rdos\r\n\r\n" + longLine + "\r\nlast");
  auto binding = makeSystemBinding(dir.path().string());
  ASSERT_EQ(binding->openFile("MIXED", FileMode::Read), 0);
  std::vector<std::string> lines;
  std::string line;
  while (binding->readFileLine(line) == 0) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"unix", "mac", "dos", "", longLine, "last"}));
  EXPECT_TRUE(binding->atEndOfFile());
  binding->closeFile();
}

// The limit stops the file at 16 bytes, in the middle of the first line, so the printer has taken
// a part. After ENTER just the rest may follow. Both kinds of treatment are run, since both treat
// printer errors.
TEST(SystemBinding, AFileSizeLimitDuringAPrintoutIsRecoveredAndThePrintoutSpooledWholeOnce) {
  TemporaryDirectory dir;
  auto binding = makeSystemBinding(dir.path().string());
  for (TreatedErrors treated : {TreatedErrors::PrinterErrors, TreatedErrors::DeviceAndDiskErrors}) {
    SCOPED_TRACE(treated == TreatedErrors::PrinterErrors ? "printer errors" : "device and disk errors");
    // The spool is added to and not replaced, so what the first round printed must go before the
    // second.
    fs::remove(dir.path() / "LPT1.PRN");
    ScriptedTerminal keys;
    ScriptedTerminal& terminal = keys;
    Console console(terminal);
    Channel channel(console, *binding, treated);
    installRecovery(channel.recovery());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, which lets the process raise its limit
    // again without special rights.
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int messages = 0;
    // The hook runs before the ENTER is handed over, so the limit is lifted in time for the retry.
    // It first checks that the 16 bytes already taken are still in the file.
    terminal.beforeKey = [&] {
      ++messages;
      EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Please print thi");
      ::setrlimit(RLIMIT_FSIZE, &saved);
    };
    keys.type("\r");
    channel.open("LPT1:");
    channel.writeLine("Please print this whole line");
    channel.writeLine("and this one too");
    channel.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(console.rowText(1), "DEVICE NOT READY. FIX AND PRESS ENTER." + blanks(42));
    EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Please print this whole line\r\nand this one too\r\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.path())) entries.push_back(entry.path().filename().string());
    // Nothing else may be left in the folder, such as a lock file or a temporary copy.
    EXPECT_EQ(entries, std::vector<std::string>{"LPT1.PRN"});
  }
}

TEST(SystemBinding, APrinterOutOfPaperIsRecoveredOnceTheLinkLeadsToPaper) {
  TemporaryDirectory dir;
  std::string spool = dir / "LPT1.PRN";
  fs::create_symlink(fullDevice(dir), spool);
  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  // While the message waits, the name is made to lead to another file. This helps because the
  // retry opens the name afresh; a device kept open would still be the full one. The new link
  // points to a file that does not exist yet but whose folder does, so the open creates it.
  terminal.beforeKey = [&] {
    fs::remove(spool);
    fs::create_symlink(dir / "paper", spool);
  };
  keys.type("\r");
  console.placeCursor(13, 1);

  channel.open("LPT1:");
  channel.writeText("Deal ");
  channel.writeLine("Analysis");
  // With the hook cleared, a later key request could not take the link away a second time.
  terminal.beforeKey = nullptr;
  channel.writeLine("Base Price");
  channel.close();

  EXPECT_EQ(console.rowText(13).substr(0, 38), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(contentOf(dir / "paper"), "Deal Analysis\r\nBase Price\r\n");
  EXPECT_EQ(keys.keysLeft(), 0U);
}

// --- the spool: what a printer took stays, and one report at a time ---

TEST(SystemBinding, APrinterWriteThatStopsPartWayReportsWhatThePrinterTook) {
  TemporaryDirectory dir;
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int holds = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(holds, 0);
  // The reader does not wait, so an empty pipe gives -1 and ends the loop. Reading it empty is
  // also what makes room for the rest of the piece.
  auto drain = [reader] {
    std::string got;
    char block[4096];
    for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
    return got;
  };
  // More than the pipe holds, and no two neighbouring bytes alike.
  std::string piece;
  // The letters run through the alphabet, so a byte lost or sent twice shifts all that follow and
  // shows in the comparison. With one repeated letter just the length could differ.
  for (int i = 0; i < holds + 100; ++i) piece += static_cast<char>('a' + i % 26);
  auto binding = makeSystemBinding(dir.path().string(), 50);
  ASSERT_EQ(binding->openPrinter(1), 0);

  std::size_t taken = 0;
  EXPECT_EQ(binding->writePrinter(piece, taken), 24);
  EXPECT_GT(taken, 0U);
  EXPECT_LT(taken, piece.size());
  std::string printed = drain();
  EXPECT_EQ(printed, piece.substr(0, taken));

  // The count of a call covers the bytes of that call alone, so it starts again from nothing, and
  // the caller moves its own start forward by what was taken before.
  std::size_t rest = 0;
  EXPECT_EQ(binding->writePrinter(std::string_view(piece).substr(taken), rest), 0);
  EXPECT_EQ(rest, piece.size() - taken);
  printed += drain();
  // Comparing inside EXPECT_TRUE keeps two long strings out of the failure text, which names just
  // their sizes.
  EXPECT_TRUE(printed == piece) << printed.size() << " bytes printed of " << piece.size();
  binding->closePrinter();
  ::close(reader);
}

// A tmpfs of a few pages mounted on a new folder, for a disk that fills up; unmounted when it
// goes. Mounting needs root.
class SmallFileSystem {
 public:
  SmallFileSystem(std::string where, std::size_t bytes) : path_(std::move(where)) {
    fs::create_directory(path_);
    std::string options = "size=" + std::to_string(bytes);
    // Without the needed rights the mount fails and the object is still built, so the test can ask
    // mounted() and skip itself with the reason. errno is read directly afterwards, before another
    // call can change it.
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    // The detaching form takes the mount out of the folder tree even if something in it is still
    // open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::size_t freeBytes() const {
    struct statvfs status {};
    if (::statvfs(path_.c_str(), &status) != 0) return 0;
    // The blocks counted are those open to ordinary users, in units of f_frsize. If the query
    // fails the result is 0.
    return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

std::string padded(const std::string& text, std::size_t width) {
  // Text is moved to the right and never cut: "7" in width 4 becomes three blanks and a 7, and
  // text wider than the width comes back unchanged. The comparison keeps the unsigned subtraction
  // from going below zero.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A long depreciation schedule as a report prints it: a heading, then a row a year in several
// steps (the year, a tab, the depreciation, a tab, the book value), then the form feed.
void printSchedule(Channel& channel, int years) {
  // The heading and each row are 36 bytes long with their line end, as long as the numbers keep
  // their digits, which they do for the 400 years used. A row has its book value at column 25, so
  // 24 characters, then 10 for "$ 99987.25" and 2 for the line end.
  channel.writeLine("Year    Depreciation    Book value");
  for (int year = 1; year <= years; ++year) {
    channel.writeText(padded(std::to_string(year), 4));
    channel.tabTo(9);
    channel.writeText("$ " + std::to_string(1000 + year) + ".50");
    channel.tabTo(25);
    channel.writeLine("$ " + std::to_string(100000 - 13 * year) + ".25");
  }
  channel.writeText("\f");
}

TEST(SystemBinding, ALongReportOnAFullDiskIsFinishedAfterSpaceIsFreedWithNothingPrintedTwice) {
  TemporaryDirectory dir;
  // The disk is declared after the folder that holds it, so it is unmounted before the folder is
  // removed.
  SmallFileSystem disk(dir / "disk", 64 * 1024);
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs on " << disk.path() << " (" << disk.why()
                 << "): this test needs root";
  }
  constexpr int kYears = 400;
  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);

  // The same report printed where nothing fails, and where each of its steps ends.
  fs::create_directory(dir / "desk");
  auto plain = makeSystemBinding(dir / "desk");
  {
    Channel channel(console, *plain, treatedBy(Program::Olvenna));
    channel.open("LPT1:");
    printSchedule(channel, kYears);
  }
  const std::string reference = contentOf(dir / "desk/LPT1.PRN");
  // A heading and 400 rows of 36 bytes and one form feed make 14437 bytes, far more than the 4096
  // that will be left on the small disk.
  ASSERT_EQ(reference.size(), 36U * (kYears + 1) + 1);
  EXPECT_EQ(reference.substr(0, 108),
            "Year    Depreciation    Book value\r\n"
            "   1    $ 1001.50       $ 99987.25\r\n"
            "   2    $ 1002.50       $ 99974.25\r\n");
  std::set<std::size_t> stepEnds;
  {
    FakeBinding steps;
    Channel channel(console, steps, treatedBy(Program::Olvenna));
    channel.open("LPT1:");
    printSchedule(channel, kYears);
    std::size_t end = 0;
    // The running sum gives the place in the report where each step ends, so the test can tell
    // later whether the disk filled up between two steps or inside one.
    for (const FakeBinding::Attempt& a : steps.attempts()) stepEnds.insert(end += a.bytes.size());
  }

  // One page left on the disk.
  writeContent(disk / "filler", std::string(disk.freeBytes() - 4096, 'f'));
  ASSERT_EQ(disk.freeBytes(), 4096U);
  auto binding = makeSystemBinding(disk.path());
  Channel channel(console, *binding, treatedBy(Program::Olvenna));
  installRecovery(channel.recovery());
  std::string atFault;
  int otherDesk = -1;
  // The hook stands in for the user at the message: it records what is on the paper, lets a second
  // binding try the same printer and then frees the space by removing the filler.
  terminal.beforeKey = [&] {
    atFault = contentOf(disk / "LPT1.PRN");
    // While the user frees space the device is closed, and the spool still held.
    otherDesk = makeSystemBinding(disk.path())->openPrinter(1);
    fs::remove(disk / "filler");
  };
  keys.type("\r");
  console.placeCursor(13, 1);

  channel.open("LPT1:");
  printSchedule(channel, kYears);
  channel.close();

  EXPECT_EQ(console.rowText(13), "DEVICE NOT READY. FIX AND PRESS ENTER." + std::string(42, ' '));
  EXPECT_EQ(keys.keysLeft(), 0U);
  // The disk filled in the middle of a step: the device took a part of it.
  EXPECT_EQ(atFault.size(), 4096U);
  // This guards the test itself. If the disk filled exactly between two steps, a retry of the
  // whole step would give the right paper too and the test would prove nothing.
  EXPECT_FALSE(stepEnds.contains(atFault.size()));
  EXPECT_TRUE(reference.starts_with(atFault));
  EXPECT_EQ(otherDesk, 24);
  const std::string spool = contentOf(disk / "LPT1.PRN");
  EXPECT_EQ(spool.size(), reference.size());
  // The form with both ends stops at the shorter of the two strings, so it also works when the
  // spool has a wrong length. The result is used just to show where the difference begins.
  auto differs = std::mismatch(spool.begin(), spool.end(), reference.begin(), reference.end());
  EXPECT_TRUE(spool == reference) << "the spool differs from byte " << (differs.first - spool.begin()) << ": \""
                                  << spool.substr(static_cast<std::size_t>(differs.first - spool.begin()), 40) << "\"";
}

TEST(SystemBinding, APrinterIsHeldFromItsOpenToItsCloseEvenWhileAFailedDeviceIsClosed) {
  TemporaryDirectory dir;
  std::string fifo = dir / "LPT1.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Both bindings live in this process and lead to the same pipe, and the second must still be
  // refused, as another program would be.
  auto desk = makeSystemBinding(dir.path().string(), 50);
  auto other = makeSystemBinding(dir.path().string(), 50);

  ASSERT_EQ(desk->openPrinter(1), 0);
  EXPECT_EQ(other->openPrinter(1), 24);
  EXPECT_EQ(writePrinter(*desk, "first"), 0);
  // The printer goes away: the write fails and the device is closed for a fresh open ...
  ::close(reader);
  EXPECT_EQ(writePrinter(*desk, "second"), 25);
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // ... but nobody else gets it in between.
  EXPECT_EQ(other->openPrinter(1), 24);
  // The write that failed is sent again by the test, as a channel would do after ENTER, and this
  // is where the device is opened anew.
  EXPECT_EQ(writePrinter(*desk, "second"), 0);
  desk->closePrinter();

  // Closing is what gives the printer up. The roles are then swapped to show that the earlier
  // holder has no claim left and must wait like anyone else.
  EXPECT_EQ(other->openPrinter(1), 0);
  EXPECT_EQ(desk->openPrinter(1), 24);
  EXPECT_EQ(writePrinter(*other, "third"), 0);
  other->closePrinter();
  // The pipe was never let go by the desk, so what it held when the reader went is still there.
  char block[64];
  ssize_t got = ::read(reader, block, sizeof block);
  // A failed read gives -1, which would turn into a huge length. It is held at 0, so that the
  // comparison fails in the ordinary way.
  EXPECT_EQ(std::string(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "firstsecondthird");
  ::close(reader);
}

// Three folders each have an LPT1.PRN, but there are two devices behind them: the first and third
// lead to the pipe, the second to the paper file. What is held is therefore the device at the end
// of the link, not the name in the folder.
TEST(SystemBinding, AFailedPrinterPointedElsewhereIsTakenThereOnceFreeAndTheOldOneLetGo) {
  TemporaryDirectory dir;
  TemporaryDirectory otherFolder;
  TemporaryDirectory thirdFolder;
  std::string fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  writeContent(dir / "paper", "");
  fs::create_symlink(fifo, dir / "LPT1.PRN");
  fs::create_symlink(dir / "paper", otherFolder / "LPT1.PRN");
  fs::create_symlink(fifo, thirdFolder / "LPT1.PRN");
  auto desk = makeSystemBinding(dir.path().string(), 50);
  auto other = makeSystemBinding(otherFolder.path().string(), 50);
  auto third = makeSystemBinding(thirdFolder.path().string(), 50);

  ASSERT_EQ(desk->openPrinter(1), 0);
  ASSERT_EQ(other->openPrinter(1), 0);  // the paper printer, in use by another desk
  EXPECT_EQ(writePrinter(*other, "Other report\r\n"), 0);
  ::close(reader);
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), 25);
  // The user points the name at the paper printer: busy until the other desk is done.
  fs::remove(dir / "LPT1.PRN");
  fs::create_symlink(dir / "paper", dir / "LPT1.PRN");
  // The retry follows the new link and finds the other desk's report still running there. Busy is
  // error 24, so the user is asked again and nothing of this report gets into the other one.
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), 24);
  EXPECT_EQ(writePrinter(*other, "\f"), 0);
  other->closePrinter();
  EXPECT_EQ(writePrinter(*desk, "Deal Analysis\r\n"), 0);

  // The desk holds the paper printer now, and has let the old one go.
  EXPECT_EQ(other->openPrinter(1), 24);
  // The pipe needs a reader again before the third desk tries it. Otherwise its open would fail
  // for that reason and say nothing about whether the printer was let go.
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(third->openPrinter(1), 0);
  third->closePrinter();
  desk->closePrinter();
  EXPECT_EQ(contentOf(dir / "paper"), "Other report\r\n\fDeal Analysis\r\n");
  ::close(reader);
}

// Another desk's program: takes LPT1 in `directory`, prints the first page of its report, says
// so on `ready`, waits for the word on `go`, prints the rest and ends without closing the
// printer, so that its end alone lets the printer go. Never returns.
[[noreturn]] void printAsAnotherDesk(const std::string& directory, int ready, int go) {
  // This runs in a forked child, where a failed EXPECT would be lost with the process, so each
  // step that can fail ends it with a status of its own. _exit skips destructors and exit
  // handlers, which keeps the binding from closing the printer and the child from running the test
  // program's own ending.
  auto binding = makeSystemBinding(directory);
  std::size_t taken = 0;
  if (binding->openPrinter(1) != 0) ::_exit(2);
  if (binding->writePrinter("Desk A page 1\r\n\f", taken) != 0) ::_exit(3);
  if (::write(ready, "r", 1) != 1) ::_exit(4);
  pollfd word{go, POLLIN, 0};
  char key = 0;
  // The wait is limited to ten seconds. If the parent closes its end without sending the word, the
  // read returns 0 and the child ends with status 5.
  if (::poll(&word, 1, 10000) != 1 || ::read(go, &key, 1) != 1) ::_exit(5);
  if (binding->writePrinter("Desk A page 2\r\n\f", taken) != 0) ::_exit(6);
  ::_exit(0);
}

TEST(SystemBinding, TwoProgramsOnOnePrinterTakeTurnsAndTheirReportsDoNotInterleave) {
  TemporaryDirectory dir;
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  // The fork comes before the parent makes its console and binding, so the child shares nothing of
  // them, and above all no open printer.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    printAsAnotherDesk(dir.path().string(), ready[1], go[0]);
  }
  ::close(ready[1]);
  ::close(go[0]);
  int childStatus = -1;
  // However this test ends, the other program is told to go on and is waited for.
  struct Reaper {
    pid_t child;
    int go;
    int& status;
    ~Reaper() {
      ::close(go);
      if (status == -1) ::waitpid(child, &status, 0);
    }
  } reaper{child, go[1], childStatus};
  char word = 0;
  // The parent has closed its own writing end, so if the child dies early this read returns 0
  // instead of waiting for ever.
  ASSERT_EQ(::read(ready[0], &word, 1), 1) << "the other program did not get the printer";
  ::close(ready[0]);

  ScriptedTerminal keys;
  ScriptedTerminal& terminal = keys;
  Console console(terminal);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Tavrik));
  installRecovery(channel.recovery());
  int keysAsked = 0;
  terminal.beforeKey = [&] {
    // ENTER at the first message finds the printer still busy; at the second the other
    // report is done.
    if (++keysAsked == 2) {
      EXPECT_EQ(::write(go[1], "g", 1), 1);
      ::waitpid(child, &childStatus, 0);
    }
  };
  keys.type("\r\r");
  console.placeCursor(13, 1);

  channel.open("LPT1:");
  channel.writeLine("Desk B page 1");
  channel.writeText("\f");
  channel.close();

  EXPECT_EQ(keysAsked, 2);
  ASSERT_TRUE(WIFEXITED(childStatus));
  EXPECT_EQ(WEXITSTATUS(childStatus), 0);
  for (int row : {13, 14}) {
    EXPECT_EQ(console.rowText(row), "DEVICE NOT READY. FIX AND PRESS ENTER." + std::string(42, ' ')) << row;
  }
  // The second page of desk A was printed after desk B had already asked for the printer, and it
  // still comes before all of B's report.
  EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Desk A page 1\r\n\fDesk A page 2\r\n\fDesk B page 1\r\n\f");
}

TEST(SystemBinding, ADataFileThatCannotBeOpenedEndsTheProgramThroughTheChannel) {
  TemporaryDirectory dir;
  fs::create_directory(dir / "deals");
  struct Case {
    std::string name;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"deals", "Path/File access error in deals"},
      {"nodir/DEAL07", "Path not found in nodir/DEAL07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal keys;
    Console console(keys);
    auto binding = makeSystemBinding(dir.path().string());
    Channel channel(console, *binding, treatedBy(Program::Sorvane));
    // The one key is for the end of the report. Errors 75 and 76 are not treated, even with the
    // wider set of treated errors, so no new name is asked for.
    keys.type("\r");
    ProgramEnd end = runFlow(console, [&] {
      installRecovery(channel.recovery());
      channel.openFile(c.name, FileMode::Write);
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(console.rowText(2).substr(0, c.report.size()), c.report);
    EXPECT_EQ(console.rowText(3).substr(0, 31), "Hit any key to return to system");
  }
}

TEST(SystemBinding, AMissingFileToReadAsksForANewName) {
  TemporaryDirectory dir;
  writeContent(dir / "DEAL08", "\"Ann\"\r\n");
  ScriptedTerminal keys;
  Console console(keys);
  auto binding = makeSystemBinding(dir.path().string());
  Channel channel(console, *binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  keys.type("DEAL08\r");
  // Here the real file system raises the error that the fake one stood for above. The typed name
  // is looked up in the binding's folder, like the first one.
  EXPECT_EQ(channel.openFile("DEAL07", FileMode::Read), "DEAL08");
  EXPECT_EQ(channel.readLine(), "\"Ann\"");
  EXPECT_TRUE(channel.atEndOfFile());
  EXPECT_EQ(console.rowText(1).substr(0, 37), "FILE NOT FOUND. NEW FILE NAME? DEAL08");
}

}  // namespace
}  // namespace console
