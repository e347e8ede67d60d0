// The device-error recovery: which error numbers each program treats, with which messages, and
// the new file name asked for a data file that cannot be opened.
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

// --- the recovery's table ---

struct Message {
  ErrorNumber number;
  const char* shown;  // with "? " for the new-name messages
};

TEST_F(DevicesTest, SorvaneAndKelbritTreatElevenNumbersWithTheirMessages) {
  // Several numbers share a message, so the text alone does not tell which error occurred. The two
  // entries ending in "? " are the ones that ask for a new file name.
  const std::vector<Message> table = {
      {ErrorNumber::DeviceTimeout, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {ErrorNumber::DeviceFault, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {ErrorNumber::OutOfPaper, "DEVICE NOT READY. FIX AND PRESS ENTER."},
      {ErrorNumber::FileNotFound, "FILE NOT FOUND. NEW FILE NAME? "},
      {ErrorNumber::DeviceIoError, "BAD DISK. REPLACE AND PRESS ENTER."},
      {ErrorNumber::DiskFull, "DISK FULL. REPLACE AND PRESS ENTER."},
      {ErrorNumber::BadFileName, "BAD FILE NAME. NEW FILE NAME? "},
      {ErrorNumber::TooManyFiles, "DISK FULL. REPLACE AND PRESS ENTER."},
      {ErrorNumber::PermissionDenied, "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."},
      {ErrorNumber::DiskNotReady, "DISK NOT READY. FIX AND PRESS ENTER."},
      {ErrorNumber::DiskMediaError, "BAD DISK. REPLACE AND PRESS ENTER."},
  };
  for (Program program : {Program::Sorvane, Program::Kelbrit}) {
    for (const Message& m : table) {
      SCOPED_TRACE(std::string(programName(program)) + " " + std::string(errorText(m.number)));
      // A new terminal, console and recovery for each number, so that no key, cursor place or
      // switched-off recovery carries over to the next.
      ScriptedTerminal keys;
      Console screen(keys);
      Recovery recovery(screen, treatedBy(program));
      installRecovery(recovery);
      screen.setColours(14, 4);
      screen.placeCursor(5, 3);
      // A copy taken before the message is drawn; the cells are compared with it after the answer.
      const Frame before = screen.frame();
      keys.recordWaits();
      // The same answer is typed at every message, even those that ask only for Enter: the
      // recovery returns whatever was typed, and it is the channel that decides whether to use it
      // as a name.
      keys.type("DEAL9\r");
      EXPECT_EQ(recovery.recoverDeviceError(m.number, "A:DEAL1"), "DEAL9");
      ASSERT_EQ(keys.framesAtWaits().size(), 6U);  // one wait for each key of the answer
      // The last wait is the one for Enter, so this frame already shows all five letters.
      const Frame& typed = keys.framesAtWaits().back();
      std::string shown = std::string(m.shown) + "DEAL9";
      // The message starts in column 3, so its last column is 2 plus its length. "FILE NOT FOUND.
      // NEW FILE NAME? " has 31 characters, with DEAL9 36, and ends in column 38.
      EXPECT_EQ(rowText(typed, 5, 3, 2 + static_cast<int>(shown.size())), shown);
      EXPECT_TRUE(coloured(typed, 5, 3, 2 + static_cast<int>(shown.size()), 14, 4));
      // Answered: the screen is as it was, the cursor where the message began.
      EXPECT_TRUE(screen.frame().cells == before.cells);
      EXPECT_EQ(screen.row(), 5);
      EXPECT_EQ(screen.column(), 3);
      // Still installed: the next printer error is treated too.
      keys.type("\r");
      EXPECT_EQ(recovery.recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:"), "");
    }
  }
}

TEST_F(DevicesTest, UntreatedNumbersSwitchTheRecoveryOffAndBecomeFinal) {
  struct Case {
    Program program;
    ErrorNumber number;
  };
  std::vector<Case> cases;
  // These two programs treat printer errors only, so the disk and file numbers that the other two
  // recover from are final here. With 12 numbers for each of them and 5 for each of the others,
  // the loop below runs 34 cases.
  for (Program program : {Program::Tavrik, Program::Olvenna}) {
    for (ErrorNumber number :
         {ErrorNumber::FileNotFound, ErrorNumber::DeviceIoError, ErrorNumber::DiskFull,
          ErrorNumber::BadFileName, ErrorNumber::TooManyFiles, ErrorNumber::DeviceUnavailable,
          ErrorNumber::PermissionDenied, ErrorNumber::DiskNotReady, ErrorNumber::DiskMediaError,
          ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound,
          ErrorNumber::InputPastEndOfFile})
      cases.push_back({program, number});
  }
  for (Program program : {Program::Sorvane, Program::Kelbrit}) {
    for (ErrorNumber number : {ErrorNumber::InputPastEndOfFile, ErrorNumber::DeviceUnavailable,
                               ErrorNumber::PathFileAccessError, ErrorNumber::PathNotFound,
                               ErrorNumber::BadFileNameOrNumber})
      cases.push_back({program, number});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(programName(c.program)) + " " + std::string(errorText(c.number)));
    ScriptedTerminal keys;
    Console screen(keys);
    Recovery recovery(screen, treatedBy(c.program));
    installRecovery(recovery);
    screen.placeCursor(5, 3);
    // No key has been queued yet: an untreated error must be thrown without waiting for an answer.
    try {
      recovery.recoverDeviceError(c.number, "LPT1:");
      ADD_FAILURE() << "recovered";
    } catch (const ProgramError& error) {
      // The final error keeps the number and the place it was given, so a handler further out can
      // still report both.
      EXPECT_EQ(error.number, c.number);
      EXPECT_EQ(error.place, "LPT1:");
    }
    EXPECT_EQ(rowText(screen.frame(), 5, 1, 10), blanks(10));  // no message
    // Once off, even a printer error is final, until the recovery is installed again.
    EXPECT_THROW(recovery.recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:"), ProgramError);
    installRecovery(recovery);
    // Queued only now, after the two throws, so that this Enter can be taken by nothing but the
    // recovery just installed again.
    keys.type("\r");
    EXPECT_EQ(recovery.recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:"), "");
  }
}

TEST_F(DevicesTest, WithoutAnInstalledRecoveryEveryErrorIsFinal) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  // The 1 counts opens and is not the printer's number: it is the open of printer 2 below that
  // fails.
  binding.failPrinterOpen(1, ErrorNumber::OutOfPaper);
  try {
    channel.open(Device::printer(2));
    ADD_FAILURE() << "opened";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, ErrorNumber::OutOfPaper);
    EXPECT_EQ(error.place, "LPT2:");
  }
  // A failed open must leave the channel closed, with no half-open printer behind the exception.
  EXPECT_FALSE(channel.isOpen());
}

// --- data files ---

TEST_F(DevicesTest, AMissingFileAsksANewNameAndTheNextOpenUsesIt) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  // DEAL07 and DEAL07X are simply not in the binding, so both opens fail without a fault being
  // set.
  binding.putFile("B:DEAL08", "\"Ann\",\"Moss\"\r\n1500\r\n");
  console.setColours(14, 0, 0);
  console.placeCursor(1, 1);
  terminal.recordEnters();
  terminal.type("DEAL07X\rDEAL08\r");  // the first new name is missing too

  // The function is applied only to names typed at a message. The first name goes to the binding
  // as it stands, otherwise it would be opened as "B:B:DEAL07".
  std::string opened = channel.openFile("B:DEAL07", FileMode::Read,
                                        [](const std::string& typed) { return "B:" + typed; });

  // The caller gets the full name that was opened in the end, which may differ from the one it
  // asked for.
  EXPECT_EQ(opened, "B:DEAL08");
  EXPECT_EQ(binding.fileOpenNames(),
            (std::vector<std::string>{"B:DEAL07", "B:DEAL07X", "B:DEAL08"}));
  // Each message at the cursor while it waits; once answered, the screen is as it was.
  EXPECT_EQ(rowAtEnter(0, 1), "FILE NOT FOUND. NEW FILE NAME? DEAL07X" + blanks(42));
  EXPECT_EQ(rowAtEnter(1, 1), "FILE NOT FOUND. NEW FILE NAME? DEAL08" + blanks(43));
  EXPECT_EQ(row(1), blanks(80));
  EXPECT_EQ(row(2), blanks(80));
  EXPECT_EQ(console.row(), 1);
  EXPECT_TRUE(channel.isFile());
  // Asking for the end takes nothing from the file: the first line is still there to be read
  // afterwards.
  EXPECT_FALSE(channel.atEndOfFile());
  EXPECT_EQ(channel.readLine(), "\"Ann\",\"Moss\"");
  EXPECT_EQ(channel.readLine(), "1500");
  EXPECT_TRUE(channel.atEndOfFile());
  // Reading past the end is not treated: a final error in the file's name.
  try {
    channel.readLine();
    ADD_FAILURE() << "read past the end";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, ErrorNumber::InputPastEndOfFile);
    EXPECT_EQ(error.place, "B:DEAL08");
  }
}

TEST_F(DevicesTest, ABadFileNameAsksANewNameForTheWrite) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.failFileOpen(1, ErrorNumber::BadFileName);
  // Counted apart from the opens: the file is open under its new name by the time the second write
  // fails.
  binding.failFileWrite(2, ErrorNumber::DiskFull);
  console.placeCursor(14, 1);
  terminal.recordEnters();
  // The first Enter ends the new name, the second answers the full disk.
  terminal.type("GOOD.DAT\r\r");

  // No function for typed names is given, so GOOD.DAT is opened exactly as typed.
  EXPECT_EQ(channel.openFile("BAD|NAME", FileMode::Write), "GOOD.DAT");
  channel.writeLine("\"Ann\",\"Moss\"");
  channel.writeText("1500");
  channel.writeText(",");
  channel.writeLine("2.5");
  channel.close();

  // Two opens in all: after the full disk the write is repeated on the file already open, not on a
  // fresh one.
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"BAD|NAME", "GOOD.DAT"}));
  EXPECT_EQ(rowAtEnter(0, 14), "BAD FILE NAME. NEW FILE NAME? GOOD.DAT" + blanks(42));
  // Both messages appear on row 14, because the first one gave the row and the cursor back when it
  // was answered.
  EXPECT_EQ(rowAtEnter(1, 14), "DISK FULL. REPLACE AND PRESS ENTER." + blanks(45));
  EXPECT_EQ(row(14), blanks(80));
  EXPECT_EQ(row(15), blanks(80));
  // The text whose write failed is there once, neither lost nor doubled, and the pieces written
  // without a line end join up as "1500,2.5".
  EXPECT_EQ(binding.file("GOOD.DAT"), "\"Ann\",\"Moss\"\r\n1500,2.5\r\n");
  EXPECT_FALSE(binding.file("BAD|NAME").has_value());
  EXPECT_EQ(binding.fileCloses(), 1);
}

TEST_F(DevicesTest, AnEmptyNewNameIsABadNameAskedAgain) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.putFile("C:/DEALS/DEAL08", "1500\r\n");
  terminal.recordEnters();
  terminal.type("\rDEAL08\r");
  // Adds the folder to a typed name, as a caller would whose user types only the last part.
  auto withPath = [](const std::string& typed) { return "C:/DEALS/" + typed; };
  EXPECT_EQ(channel.openFile("C:/DEALS/DEAL07", FileMode::Read, withPath), "C:/DEALS/DEAL08");
  // The empty answer reaches the binding as "", not as "C:/DEALS/": the function is skipped for
  // it, so it fails as a bad name instead of naming the folder.
  EXPECT_EQ(binding.fileOpenNames(),
            (std::vector<std::string>{"C:/DEALS/DEAL07", "", "C:/DEALS/DEAL08"}));
  EXPECT_EQ(rowAtEnter(0, 1), "FILE NOT FOUND. NEW FILE NAME? " + blanks(49));
  EXPECT_EQ(rowAtEnter(1, 1), "BAD FILE NAME. NEW FILE NAME? DEAL08" + blanks(44));
  EXPECT_EQ(row(1), blanks(80));
}

TEST_F(DevicesTest, ANewNameIsOnlyTakenAfterTheNewNameMessages) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.failFileOpen(1, ErrorNumber::PermissionDenied);
  terminal.recordEnters();
  terminal.type("IGNORED\r");
  // A write-protected disk is cured by changing the disk, so the open is tried again under the old
  // name and the typed word is dropped.
  EXPECT_EQ(channel.openFile("DEAL", FileMode::Write), "DEAL");
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"DEAL", "DEAL"}));
  // The message is 45 characters long and ends without a blank, so the 7 typed letters follow
  // directly, 52 in all.
  EXPECT_EQ(rowAtEnter(0, 1).substr(0, 52), "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER.IGNORED");
  EXPECT_EQ(row(1), blanks(80));
}

TEST_F(DevicesTest, AReadThatFailsIsRecoveredAndTheLineReadAgain) {
  Channel channel(console, binding, treatedBy(Program::Sorvane));
  installRecovery(channel.recovery());
  binding.putFile("DEAL", "one\r\ntwo\r\n");
  // The second read is the one for "two"; the first line has been delivered by then.
  binding.failFileRead(2, ErrorNumber::DiskNotReady);
  terminal.recordEnters();
  terminal.type("\r");
  channel.openFile("DEAL", FileMode::Read);
  EXPECT_EQ(channel.readLine(), "one");
  // The failed read used up no line, so after the Enter the caller gets "two" and never learns of
  // the error.
  EXPECT_EQ(channel.readLine(), "two");
  EXPECT_EQ(rowAtEnter(0, 1).substr(0, 36), "DISK NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(row(1), blanks(80));
}

}  // namespace
}  // namespace console
