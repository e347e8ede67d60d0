// The row under every device message that says why the step failed, and ESC on an empty answer
// that gives the step up: the recovery on its own, then channel 1 over the fake binding.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"
#include "tests/support/devices_fixture.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

// Checks the wording and the placing of the reason row, then what each answer to a device message
// does to the step that failed. The text cases call reasonRowText alone, the next tests call
// recoverDeviceError directly with a reason, and the last ones let a Channel meet a fault set in
// the fake binding. In the fixture tests the recovery is installed and the keys are queued before
// the failing call, because that call waits for its answer inside. Frames recorded at those waits
// are how a test sees a message.
const std::string kNotReady = "DEVICE NOT READY. FIX AND PRESS ENTER.";

TEST(ReasonRowText, TheReasonIsCutAtAWordSoWhatEscGivesUpAlwaysShows) {
  struct Case {
    const char* why;
    // Kept whole at the end of the row while it fits. With fewer columns than its own length it is
    // cut too: at 20 columns its 22 characters lose the last two and the reason is dropped.
    std::string_view givesUp;
    // Counted in characters, not bytes: the accented case is 10 bytes of UTF-8 and still fits 8
    // columns uncut.
    int columns;
    std::string shown;
  };
  // The joint and the copy's ESC text take 24 columns. At 36 columns a reason of 12 characters
  // just fits; at 30 only 6 are left, and a single word of 10 is cut inside because it has no
  // earlier word end. Control characters come out as "?", so an escape sequence in a reason is
  // shown as text.
  const std::vector<Case> cases = {
      {"lpp: no such command", kGivesUpCopy, 80, "lpp: no such command. ESC gives up this copy"},
      {"", kGivesUpSave, 80, "ESC gives up the save"},
      {"deals/DEAL07: no such folder", kGivesUpSave, 80,
       "deals/DEAL07: no such folder. ESC gives up the save"},
      {"abcdefghij", kGivesUpCopy, 30, "abcdef\u2026 ESC gives up this copy"},
      // A long reason is cut after its last whole word, the punctuation before the cut dropped.
      {"/home/ann/.config/dealer-suite/printers: Permission denied", kGivesUpCopy, 80,
       "/home/ann/.config/dealer-suite/printers: Permission\u2026 ESC gives up this copy"},
      {"out of paper, the tray is open", kGivesUpCopy, 40,
       "out of paper\u2026 ESC gives up this copy"},
      {"one two three four", "", 12, "one two\u2026"},
      // A reason that already ends a sentence gets no second period.
      {"lp: Error - The printer or class does not exist.", kGivesUpCopy, 80,
       "lp: Error - The printer or class does not exist. ESC gives up this copy"},
      {"is it on?", kGivesUpSave, 80, "is it on? ESC gives up the save"},
      {"fits exactly", kGivesUpCopy, 36, "fits exactly. ESC gives up this copy"},
      {"abcdefghij", kGivesUpCopy, 20, "ESC gives up this co"},
      {"x\x1b[2Jy\tz", "", 80, "x?[2Jy?z"},
      {"prix \xc3\xa9t\xc3\xa9", "", 8, "prix \xc3\xa9t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(reasonRowText({c.why, c.givesUp}, c.columns), c.shown);
  }
}

TEST_F(DevicesTest, TheReasonShowsUnderTheMessageWhileItWaitsAndIsPutBackOnceAnswered) {
  Recovery recovery(console, TreatedErrors::DeviceAndDiskErrors);
  installRecovery(recovery);
  showPrinting();
  // Row 14 is filled first, where the reason will go, so that a row put back can be told from a
  // row merely blanked. The cursor then returns to row 13, since the message starts at the cursor.
  console.placeCursor(14, 1);
  console.writeText("under the reason");
  console.placeCursor(13, 1);
  terminal.recordWaits();
  terminal.type("\r");
  EXPECT_EQ(recovery.recoverDeviceError(ErrorNumber::DeviceFault,
                                        "LPT1:", {"LPT1.PRN: permission denied", kGivesUpCopy}),
            "");
  ASSERT_FALSE(terminal.framesAtWaits().empty());
  const Frame& waiting = terminal.framesAtWaits().front();
  EXPECT_EQ(rowText(waiting, 13, 1, 38), kNotReady);
  // 27 characters of reason, 2 of joint and 22 of ESC text make 51; the 29 blanks show that the
  // reason row is cleared to column 80.
  EXPECT_EQ(rowText(waiting, 14, 1, 80),
            "LPT1.PRN: permission denied. ESC gives up this copy" + blanks(29));
  EXPECT_TRUE(coloured(waiting, 14, 1, 80, 14, 0));
  // Answered: the message row and the reason row show again what they covered, and the cursor
  // is where the message began, so the step that runs again meets the screen it would have met.
  EXPECT_EQ(row(13), blanks(80));
  EXPECT_EQ(row(14), "under the reason" + blanks(64));
  EXPECT_EQ(at(12, 28, 52), "Please wait......Printing");
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(DevicesTest, OnTheLastRowTheReasonShowsAboveTheMessage) {
  Recovery recovery(console, TreatedErrors::PrinterErrors);
  installRecovery(recovery);
  // There is no row below 25, so the reason has to go to row 24 while the message keeps the
  // cursor's row.
  console.placeCursor(25, 1);
  terminal.recordWaits();
  terminal.type("\r");
  recovery.recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:", {"out of paper", kGivesUpCopy});
  ASSERT_FALSE(terminal.framesAtWaits().empty());
  const Frame& waiting = terminal.framesAtWaits().front();
  EXPECT_EQ(rowText(waiting, 24, 1, 36), "out of paper. ESC gives up this copy");
  EXPECT_EQ(rowText(waiting, 25, 1, 38), kNotReady);
}

TEST_F(DevicesTest, EscOnAnEmptyAnswerGivesUpAndEscOnATypedOneOnlyClearsIt) {
  Recovery recovery(console, TreatedErrors::DeviceAndDiskErrors);
  installRecovery(recovery);
  console.placeCursor(5, 1);
  // ESC with DEAL8 typed empties the answer and the wait goes on, so the result holds nothing of
  // the first name.
  terminal.type("DEAL8");
  terminal.press(keys::kEscape);
  terminal.type("DEAL9\r");
  EXPECT_EQ(recovery.recoverDeviceError(ErrorNumber::BadFileName, "DEAL7", {"why", kGivesUpSave}),
            "DEAL9");
  // Nothing is typed before this ESC, so the same key now ends the wait with GaveUp, which carries
  // the place handed in.
  terminal.press(keys::kEscape);
  try {
    recovery.recoverDeviceError(ErrorNumber::DeviceTimeout, "LPT2:", {"why", kGivesUpCopy});
    ADD_FAILURE() << "not given up";
  } catch (const GaveUp& gaveUp) {
    EXPECT_EQ(gaveUp.place, "LPT2:");
  }
  // The recovery stays installed after a step given up.
  terminal.type("\r");
  EXPECT_EQ(recovery.recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:"), "");
}

// --- channel 1 ---

TEST_F(DevicesTest, ACopyGivenUpAtAnyStepSendsNothingMoreAndLetsThePrinterGo) {
  enum class Step { Open, Write, Finish };
  for (Step step : {Step::Open, Step::Write}) {
    SCOPED_TRACE(static_cast<int>(step));
    // A new binding for each step, so that the counts of opens, writes and reloads start afresh;
    // the terminal and the console are shared.
    FakeBinding printers;
    Channel channel(console, printers, TreatedErrors::DeviceAndDiskErrors);
    installRecovery(channel.recovery());
    printers.giveReason("another desk is printing on LPT1");
    if (step == Step::Open) printers.failPrinterOpen(1, ErrorNumber::DeviceTimeout);
    // The number counts writes: "first" has gone out when the second write fails, and neither
    // "second" nor "third" may follow it.
    if (step == Step::Write) printers.failPrinterWrite(2, ErrorNumber::OutOfPaper);
    console.placeCursor(13, 1);
    terminal.recordWaits();
    terminal.press(keys::kEscape);
    // The exception leaves this block at the failing call, so close() is not reached. The channel
    // itself must have closed and let the printer go by the time GaveUp arrives here.
    EXPECT_THROW(
        {
          channel.open(Device::printer(1));
          channel.writeLine("first");
          channel.writeLine("second");
          channel.writeLine("third");
          channel.close();
        },
        GaveUp);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_FALSE(printers.printerIsOpen());
    EXPECT_EQ(printers.printed(1), step == Step::Open ? "" : "first\r\n");
    // ESC ends the step without reading the printers again; that belongs to Enter.
    EXPECT_EQ(printers.reloads(), 0);
    ASSERT_FALSE(terminal.framesAtWaits().empty());
    EXPECT_EQ(rowText(terminal.framesAtWaits().back(), 14, 1, 56),
              "another desk is printing on LPT1. ESC gives up this copy");
  }
}

TEST_F(DevicesTest, EnterAtAPrinterMessageReadsThePrintersAgainAndAnUnusableFileKeepsItUp) {
  Channel channel(console, binding, TreatedErrors::PrinterErrors);
  installRecovery(channel.recovery());
  // Only the first open fails. A second open would succeed, so the second message can come only
  // from the error of the first reload.
  binding.failPrinterOpen(1, ErrorNumber::DeviceTimeout);
  binding.giveReason("lpp: no such command");
  // One result for each of the two Enters: a text is the error to show, nullopt lets the open be
  // tried again.
  std::vector<std::optional<std::string>> reloads = {
      "/etc/dealer-suite/printers, line 3: a quote is not closed", std::nullopt};
  binding.onReload = [&] {
    std::optional<std::string> answer = reloads.front();
    reloads.erase(reloads.begin());
    return answer;
  };
  console.placeCursor(13, 1);
  terminal.recordWaits();
  terminal.type("\r\r");
  channel.open(Device::printer(1));
  channel.writeLine("copy");
  channel.close();
  EXPECT_EQ(binding.reloads(), 2);
  EXPECT_EQ(binding.printed(1), "copy\r\n");
  ASSERT_EQ(terminal.framesAtWaits().size(), 2U);
  EXPECT_EQ(rowText(terminal.framesAtWaits()[0], 14, 1, 44),
            "lpp: no such command. ESC gives up this copy");
  // The message is asked again at the same place, the configuration's error under it, cut to fit.
  EXPECT_EQ(rowText(terminal.framesAtWaits()[1], 13, 1, 38), kNotReady);
  // The reason is 57 characters, so with its 24 columns of ending it would need 81, one too many.
  // Dropping "closed" leaves 50, and the ellipsis, a blank and the ESC text bring the row to 74.
  EXPECT_EQ(rowText(terminal.framesAtWaits()[1], 14, 1, 74),
            "/etc/dealer-suite/printers, line 3: a quote is not\u2026 ESC gives up this copy");
  EXPECT_EQ(row(13), blanks(80));
  EXPECT_EQ(row(14), blanks(80));
}

TEST_F(DevicesTest, ASaveGivenUpAtItsMessageTouchesNoFile) {
  Channel channel(console, binding, TreatedErrors::DeviceAndDiskErrors);
  installRecovery(channel.recovery());
  binding.putFile("A:DEAL1", "old");
  // The second write fails, so "one" has already been accepted when the save is given up.
  binding.failFileWrite(2, ErrorNumber::DiskFull);
  binding.giveReason("A:DEAL1: disk full");
  terminal.press(keys::kEscape);
  EXPECT_THROW(
      {
        channel.openFile("A:DEAL1", DeviceBinding::FileMode::Write, {}, {},
                         Channel::Retry::FreshOpen);
        channel.writeLine("one");
        channel.writeLine("two");
        channel.close();
      },
      GaveUp);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_FALSE(binding.fileIsOpen());
  // The old contents must survive although a write succeeded: the new file is abandoned, not
  // closed, so nothing of it replaces what was there.
  EXPECT_EQ(binding.file("A:DEAL1"), "old");
  EXPECT_EQ(binding.fileAbandons(), 1);
}

TEST_F(DevicesTest, EnterAloneAtBadFileNameDuringASaveTriesTheSameNameAgain) {
  Channel channel(console, binding, TreatedErrors::DeviceAndDiskErrors);
  installRecovery(channel.recovery());
  binding.failFileOpen(1, ErrorNumber::BadFileName);
  terminal.type("\r");
  // With FreshOpen an empty answer repeats the name. In recovery_test.cpp a read opened without it
  // passes the empty name on to the binding and is asked again.
  channel.openFile("deals/DEAL07", DeviceBinding::FileMode::Write, {}, {},
                   Channel::Retry::FreshOpen);
  channel.writeLine("one");
  channel.close();
  EXPECT_EQ(binding.fileOpenNames(), (std::vector<std::string>{"deals/DEAL07", "deals/DEAL07"}));
  EXPECT_EQ(binding.file("deals/DEAL07"), "one\r\n");
}

}  // namespace
}  // namespace console
