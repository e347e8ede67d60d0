// Olvenna on a real pseudo-terminal: the built program typed at as a user would, its screens read
// back through a terminal emulator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kOlvenna = std::string(SUITE_BIN_DIR) + "/olvenna";

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

TEST(OlvennaOnATerminal, ADecliningBalanceScheduleOnTheScreenAndTheWayOut) {
  ScratchDirectory directory;
  PtySession olvenna(kOlvenna, 25, 80);

  // The banner, in yellow on red: the title in columns 32 to 47 of the box's columns 12 to 67.
  ASSERT_TRUE(olvenna.waitForTextAt(22, 27, "Press SpaceBar to continue")) << olvenna.screenText();
  EXPECT_TRUE(olvenna.altScreen());
  EXPECT_EQ(olvenna.rowText(11),
            blanks(11) + "\u2551" + blanks(19) + "  DEPRECIATION  " + blanks(19) + "\u2551");
  EXPECT_EQ(olvenna.rowText(13),
            blanks(11) + "\u2551" + blanks(19) + "   Version 1.0  " + blanks(19) + "\u2551");
  expectCell(olvenna, 11, 34, "D", 14, 4);
  olvenna.send("\r");  // only the space bar goes on
  olvenna.send(" ");

  // The menu in yellow on black.
  ASSERT_TRUE(olvenna.waitForTextAt(21, 32, "Enter selection:")) << olvenna.screenText();
  EXPECT_EQ(olvenna.rowText(11), blanks(25) + "\u2551 1- Double Declining Balance\u2551");
  expectCell(olvenna, 11, 28, "1", 14, 0);
  olvenna.send("1\r");

  ASSERT_TRUE(olvenna.waitForTextAt(5, 16, "Enter cost of asset: $")) << olvenna.screenText();
  olvenna.send("10000\r");
  ASSERT_TRUE(olvenna.waitForTextAt(7, 16, "Enter salvage value: $")) << olvenna.screenText();
  olvenna.send("1000\r");
  ASSERT_TRUE(olvenna.waitForTextAt(9, 16, "Enter life of asset in years:"))
      << olvenna.screenText();
  olvenna.send("5\r");
  ASSERT_TRUE(olvenna.waitForTextAt(18, 21, " Send output to [S]creen or [P]rinter "))
      << olvenna.screenText();
  olvenna.send("s");

  // The schedule under its headings, the ENTER pause over it.
  ASSERT_TRUE(olvenna.waitForTextAt(21, 29, " Press ENTER to continue ")) << olvenna.screenText();
  EXPECT_EQ(olvenna.rowText(1),
            "                        BEGINING       TOTAL          ENDING         YEAR");
  EXPECT_EQ(olvenna.rowText(2),
            "YR       COST          BOOK VALUE      DEPREC       BOOK VALUE      DEPREC");
  EXPECT_EQ(olvenna.rowText(3), "");
  EXPECT_EQ(olvenna.rowText(4),
            " 1    $   10000.00   $   10000.00   $    4000.00  $    6000.00  $    4000.00");
  EXPECT_EQ(olvenna.rowText(8),
            " 5    $   10000.00   $    1296.00   $    9000.00  $    1000.00  $     296.00");
  EXPECT_EQ(olvenna.rowText(9), "");
  expectCell(olvenna, 4, 7, "$", 14, 0);
  expectCell(olvenna, 21, 30, "P", 14, 4);
  olvenna.send("\r");

  // ENTER: the menu again; 4 ends the program.
  ASSERT_TRUE(olvenna.waitUntil([&] {
    return olvenna.rowText(21) == blanks(31) + "Enter selection:";
  })) << olvenna.screenText();
  EXPECT_EQ(olvenna.rowText(4), "");
  olvenna.send("4\r");
  const std::optional<int> status = olvenna.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // The terminal given back in cooked mode, on its main screen.
  expectTerminalGivenBack(olvenna);
  // Screen output printed nothing.
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace e2e
