// The fatal error report: the errors a program does not treat end it with the report.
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

// --- the fatal error report ---

struct FatalCase {
  Program program;
  ErrorNumber number;
  // Expected at the start of the report row; the rest of that row must be blank.
  const char* report;
};

TEST_F(DevicesTest, DeviceErrorsTavrikAndOlvennaDoNotTreatEndTheProgramWithTheFatalReport) {
  const std::vector<FatalCase> cases = {
      {Program::Tavrik, ErrorNumber::DeviceIoError, "Device I/O error in LPT1:"},
      {Program::Tavrik, ErrorNumber::DeviceUnavailable, "Device unavailable in LPT1:"},
      {Program::Olvenna, ErrorNumber::DeviceIoError, "Device I/O error in LPT1:"},
      {Program::Olvenna, ErrorNumber::DeviceUnavailable, "Device unavailable in LPT1:"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(std::string(programName(c.program)) + " " + std::string(errorText(c.number)));
    // Each case has its own terminal, screen and printer in place of the fixture's, so printed
    // text, the set failure and the switched-off recovery do not carry over.
    ScriptedTerminal keys;
    Console screen(keys);
    FakeBinding printer;
    // treatedBy selects the errors that the channel's recovery handles for this program. The
    // errors in the table are not among them, so they pass through as final.
    Channel channel(screen, printer, treatedBy(c.program));
    // The second write is the one that fails: the first line reaches the printer and "Total
    // Payments" does not.
    printer.failPrinterWrite(2, c.number);
    // Meant for the "Hit any key" wait after the report, the only point in this flow that should
    // read a key.
    keys.type("x");
    // runFlow catches what the flow throws and hands it back as a ProgramEnd value, which the
    // checks below examine.
    ProgramEnd end = runFlow(screen, [&] {
      // Installed before the open, because the open can already fail and need it.
      installRecovery(channel.recovery());
      screen.setColours(7, 1);
      screen.clearScreen();
      channel.open(Device::printer(1));
      channel.writeLine("Monthly Payment");
      // Leaves the cursor in the middle of row 8, to show that the report starts in column 1 of
      // the next row wherever the cursor was.
      screen.placeCursor(8, 10);
      channel.writeLine("Total Payments");
      ADD_FAILURE() << "the flow went on after the final error";
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.farewell, "");
    EXPECT_EQ(printer.printed(1), "Monthly Payment\r\n");
    EXPECT_EQ(rowText(screen.frame(), 8, 10, 20), blanks(11));  // the line end of the report
    std::string report = c.report;
    EXPECT_EQ(rowText(screen, 9), report + blanks(80 - static_cast<int>(report.size())));
    // The report is written in the colours the flow had set, 7 on 1.
    EXPECT_TRUE(coloured(screen.frame(), 9, 1, static_cast<int>(report.size()), 7, 1));
    EXPECT_EQ(rowText(screen, 10), "Hit any key to return to system" + blanks(49));
    EXPECT_EQ(keys.keysLeft(), 0U);  // the key was waited for
    // The recovery was switched off: even a printer error is final now.
    EXPECT_THROW(channel.recovery().recoverDeviceError(ErrorNumber::OutOfPaper, "LPT1:"),
                 ProgramError);
  }
}

TEST_F(DevicesTest, APrinterThatIsUnavailableAtTheOpenEndsOlvenna) {
  Channel channel(console, binding, treatedBy(Program::Olvenna));
  // Here the open itself fails, so the error arrives before a single line has been written.
  binding.failPrinterOpen(1, ErrorNumber::DeviceUnavailable);
  terminal.type(" ");
  ProgramEnd end = runFlow(console, [&] {
    installRecovery(channel.recovery());
    console.placeCursor(12, 28);
    channel.open(Device::printer(1));
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(at(13, 1, 27), "Device unavailable in LPT1:");
  EXPECT_EQ(at(14, 1, 31), "Hit any key to return to system");
  // A failed open leaves the channel closed, not half open.
  EXPECT_FALSE(channel.isOpen());
}

TEST_F(DevicesTest, ErrorsOfTheProgramItselfGiveTheFatalReport) {
  console.placeCursor(3, 1);
  console.writeText("Year 1");
  terminal.type("q");
  // Thrown directly, with no device involved: the empty second field is the place, and without one
  // the report leaves out " in ".
  ProgramEnd end = runFlow(console, [] { throw ProgramError{ErrorNumber::DivisionByZero, ""}; });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(row(4), "Division by zero" + blanks(64));  // no place, no " in "
  EXPECT_EQ(at(5, 1, 32), "Hit any key to return to system ");
}

TEST_F(DevicesTest, AnIllegalPictureArrivesAtTheFatalReport) {
  terminal.type("q");
  // A picture without a number field makes formatPicture throw, and the error takes the same way
  // out as a device error. The cursor was still on row 1, so the report stands on row 2.
  ProgramEnd end = runFlow(console, [] { formatPicture("no field", 1.0F); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(at(2, 1, 21), "Illegal function call");
  EXPECT_EQ(at(3, 1, 31), "Hit any key to return to system");
}

TEST_F(DevicesTest, RunFlowReturnsHowTheProgramEnded) {
  EXPECT_EQ(runFlow(console, [] {}).status, 0);
  // A ProgramEnd is passed on unchanged, status and farewell alike; only a ProgramError leads to
  // the report. No key is scripted, because neither ending waits for one.
  ProgramEnd broken = runFlow(console, [] { throw ProgramEnd{130, "*Break*"}; });
  EXPECT_EQ(broken.status, 130);
  EXPECT_EQ(broken.farewell, "*Break*");
  EXPECT_EQ(row(1), blanks(80));  // no report for an ordinary end
}

// A terminal whose input has ended: every read ends the program.
class EndedTerminal final : public Terminal {
 public:
  // Keeps a copy of the latest frame, so the test can see what was on show when the input ran out.
  void present(const Frame& frame) override { last = frame; }
  // Ends with status 0, which the test below can tell apart from the report's own status 1.
  Key readKey(int) override { throw ProgramEnd{0, ""}; }
  void flushInput() override {}
  void bell() override {}
  void pause(int) override {}
  Frame last;
};

TEST_F(DevicesTest, TheFatalReportEndsCleanlyWhenInputHasEnded) {
  EndedTerminal ended;
  Console screen(ended);
  ProgramEnd end = runFlow(screen, [] {
    throw ProgramError{ErrorNumber::PathNotFound, "/no/such/dir/DEAL"};
  });
  // The wait for a key throws ProgramEnd with status 0 in the middle of the report. That must not
  // replace the error's status, or a failed program would seem to have ended well.
  EXPECT_EQ(end.status, 1);
  // The report has to be presented before the key is read, since that read never returns. Here the
  // place is a path and follows " in ".
  EXPECT_EQ(rowText(ended.last, 2, 1, 35), "Path not found in /no/such/dir/DEAL");
  EXPECT_EQ(rowText(ended.last, 3, 1, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace console
