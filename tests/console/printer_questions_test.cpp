// The printer questions: the printer number, the printer-ready screens, "Another Copy" and the
// screen-or-printer question.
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

// --- the questions ---

TEST_F(DevicesTest, PrinterNumbersOutsideOneToFourAreAskedAgainFromAClearedScreen) {
  // The values just outside the range are refused, and so is a bare Enter (the empty text). "2.5"
  // and "4.0001" show that a fraction is neither rounded nor cut off to reach a valid number.
  for (const char* refused : {"0", "5", "-1", "", "2.5", "4.0001"}) {
    SCOPED_TRACE(std::string("refused \"") + refused + "\"");
    ScriptedTerminal keys;
    Console screen(keys);
    // The red background (4) gives the later check on row 1 its meaning: black there can only come
    // from a clear made during the call.
    screen.setColours(14, 4, 4);
    screen.clearScreen();  // red, as the analysis menu leaves it
    screen.placeCursor(20, 1);
    screen.writeText("menu text");
    // Both answers are queued before the call, so a refused "5" arrives as 5, Enter, 2, Enter. The
    // final keysLeft() of 0 confirms that the second answer was read as well.
    keys.type(std::string(refused) + "\r2\r");

    EXPECT_EQ(askPrinterNumber(screen), Device::printer(2));

    const Frame& f = screen.frame();
    EXPECT_EQ(rowText(f, 11, 23, 57), "\u2554" + repeat("\u2550", 33) + "\u2557");
    EXPECT_EQ(rowText(f, 12, 23, 57), "\u2551 Use Printer Number [ 1 - 4 ]:2  \u2551");
    EXPECT_EQ(rowText(f, 13, 23, 57), "\u255a" + repeat("\u2550", 33) + "\u255d");
    for (int r = 11; r <= 13; ++r) EXPECT_TRUE(coloured(f, r, 23, 57, 14, 4)) << r;
    // The second screen was cleared in yellow on black with a black border.
    EXPECT_EQ(rowText(screen, 20), blanks(80));
    EXPECT_TRUE(coloured(f, 1, 1, 80, 14, 0));
    EXPECT_EQ(f.border, 0);
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

TEST_F(DevicesTest, PrinterNumbersOneToFourNameTheirPrinter) {
  // The value counts, not the spelling: blanks around the number and a zero fraction are accepted,
  // so "3.0" names printer 3 while "2.5" is refused in the test above.
  const std::vector<std::pair<std::string, Device>> cases = {
      {"1", Device::printer(1)}, {"2", Device::printer(2)},   {"3", Device::printer(3)},
      {"4", Device::printer(4)}, {" 4 ", Device::printer(4)}, {"3.0", Device::printer(3)}};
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

// waitPrinterReady swallows x, Escape, Up and a blank without leaving the screen. If one of them
// ended the wait, keys would be left over and the keysLeft() check would fail.
TEST_F(DevicesTest, TheDealWorksheetPrinterReadyScreenGoesOnOnlyWithEnter) {
  console.setColours(14, 4, 4);
  console.clearScreen();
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
  // The message's row is not ended: its 31 characters start at column 25, after the border at 23
  // and a blank, and end at 55, so the cursor waits at 56, just inside the right border.
  EXPECT_EQ(waiting.cursorRow, 12);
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
  console.setColours(14, 0);
  console.placeCursor(5, 5);
  // A marker of 11 characters in columns 5 to 15. It must be gone by the time the box waits, which
  // shows that this variant also clears the screen first.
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
  // Columns 23 to 27 held the box's left border and the start of its message. Blanks there show
  // that the box was cleared away, not merely overwritten from column 28 on.
  EXPECT_EQ(at(12, 23, 27), blanks(5));
}

TEST_F(DevicesTest, TavriksPrinterReadyBoxFollowsThePrintoutChoice) {
  console.setColours(7, 1);
  console.clearScreen();
  // This box is placed relative to the cursor: from row 18 it takes rows 19 to 21 and leaves the
  // cursor on row 22. The other two variants put theirs on rows 11 to 13.
  console.placeCursor(18, 1);  // where "Enter choice" leaves the cursor
  terminal.type("c");
  terminal.type("\r");

  waitPrinterReady(console, PrinterReady::ReturnBoxBelowCursor);

  EXPECT_EQ(terminal.keysLeft(), 0U);
  EXPECT_EQ(at(19, 1, 21), blanks(21));
  EXPECT_EQ(at(19, 22, 57), "\u2554" + repeat("\u2550", 34) + "\u2557");
  EXPECT_EQ(at(20, 22, 57), "\u2551 Turn on printer - Press RETURN   \u2551");
  EXPECT_EQ(at(21, 22, 57), "\u255a" + repeat("\u2550", 34) + "\u255d");
  // The check starts at column 1 because the 21 blanks left of the box must carry the current
  // colours too. No "Please wait" text replaces the box, which is still there after Enter.
  for (int r = 19; r <= 21; ++r) EXPECT_TRUE(coloured(screen(), r, 1, 57, 7, 1)) << r;
  EXPECT_EQ(console.row(), 22);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(DevicesTest, AnotherCopyIsDecidedByTheFirstKey) {
  struct Case {
    Key key;
    bool yes;
  };
  // Unlike the output question, this one waits for no particular key: Enter, Escape and a function
  // key count as No.
  const std::vector<Case> cases = {{"y", true},
                                   {"Y", true},
                                   {"N", false},
                                   {"n", false},
                                   {keys::kEnter, false},
                                   {keys::kEscape, false},
                                   {keys::function(1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScriptedTerminal keys;
    Console screen(keys);
    screen.setColours(14, 0, 0);
    screen.clearScreen();
    keys.press(c.key);
    // Only a yes goes on to the printer-ready screen inside the same call, so it needs one more
    // Enter. keysLeft() then proves that this screen was passed through.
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
  // Both letter cases are tried because the answer is returned as typed: the caller gets "s" or
  // "S", not a normalised letter.
  for (const Case& c : {Case{Program::Olvenna, "s"}, Case{Program::Olvenna, "S"},
                        Case{Program::Tavrik, "S"}, Case{Program::Tavrik, "s"}}) {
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
    // The text fills columns 20 to 47 of row 8, clear of the box's rows 17 to 19. It tells a
    // cleared screen from one that was drawn over.
    screen.writeText("Total Amount of your loan: $");
    // Four keys that are not answers come first. Enter is among them: the question has no default
    // choice.
    keys.type("x");
    keys.press(keys::kEnter);
    keys.press(keys::kUp);
    keys.press(keys::kLeft);
    keys.press(c.answer);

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
    EXPECT_EQ(rowText(f, 8, 20, 47),
              c.program == Program::Tavrik ? "Total Amount of your loan: $" : blanks(28));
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
  // The callback runs at the moment of the open and notes how many keys are still unread. That
  // count proves more than the order of the strings: the ready box must have taken its Enter
  // before the port is touched.
  binding.onAttempt([&](const FakeBinding::Attempt& a) {
    order.push_back("open " + a.target + " with " + std::to_string(terminal.keysLeft()) +
                    " keys left");
  });
  // Three keys in all: x is ignored, p chooses the printer and leaves 1 for the printout choice to
  // see, and Enter at the box leaves 0 for the open.
  terminal.type("xp");
  terminal.type("\r");  // the printer-ready box

  Key choice =
      askOutputDevice(console, channel, outputQuestionOf(console, Program::Tavrik, [&] {
                        order.push_back("printout choice with " +
                                        std::to_string(terminal.keysLeft()) + " keys left");
                        console.clearScreen();
                        // The ready box follows this cursor position: from row 18 it lands on rows
                        // 19 to 21, as checked after the call.
                        console.placeCursor(18, 1);
                      }));

  EXPECT_EQ(choice, "p");
  EXPECT_EQ(order, (std::vector<std::string>{"printout choice with 1 keys left",
                                             "open LPT1: with 0 keys left"}));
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
  // Just three keys are queued, so 99 cannot be a real count; a 0 afterwards shows that the open
  // took place and that it came after the last Enter.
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

}  // namespace
}  // namespace console
