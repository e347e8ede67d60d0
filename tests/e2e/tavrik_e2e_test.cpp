// Tavrik on a real pseudo-terminal: the built program typed at as a user would, its screens read
// back through a terminal emulator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kTavrik = std::string(SUITE_BIN_DIR) + "/tavrik";

TEST(TavrikOnATerminal, ALoanOnTheScreenItsTableAndTheWayOut) {
  ScratchDirectory directory;
  PtySession tavrik(kTavrik, 25, 80);

  // The banner, in yellow on red.
  ASSERT_TRUE(tavrik.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tavrik.screenText();
  EXPECT_TRUE(tavrik.altScreen());
  // The title in columns 32 to 47 inside the banner box of columns 12 to 67.
  EXPECT_EQ(tavrik.rowText(11), std::string(11, ' ') + "\u2551" + std::string(19, ' ') +
                                    "  LOAN ANALYSIS " + std::string(19, ' ') + "\u2551");
  expectCell(tavrik, 11, 34, "L", 14, 4);
  tavrik.send(" ");

  // The three questions on the blue screen.
  ASSERT_TRUE(tavrik.waitForTextAt(8, 20, "Total Amount of your loan: $")) << tavrik.screenText();
  expectCell(tavrik, 8, 20, "T", 7, 1);
  tavrik.send("100000\r");
  ASSERT_TRUE(tavrik.waitForTextAt(10, 20, "Enter interest rate (EX 13=13%):"))
      << tavrik.screenText();
  tavrik.send("12\r");
  ASSERT_TRUE(tavrik.waitForTextAt(12, 20, "How many years will the loan be for:"))
      << tavrik.screenText();
  tavrik.send("30\r");
  ASSERT_TRUE(tavrik.waitForTextAt(18, 21, " Send output to [S]creen or [P]rinter "))
      << tavrik.screenText();
  tavrik.send("s");

  // The summary on the screen, the table question below it.
  ASSERT_TRUE(tavrik.waitForTextAt(20, 21, " Do you want an Amoritization table Y/N "))
      << tavrik.screenText();
  EXPECT_EQ(tavrik.rowText(6), std::string(22, ' ') + " Amount of loan is: $ 100000.00");
  EXPECT_EQ(tavrik.rowText(8), std::string(22, ' ') + " Annual interest rate is:  12 %");
  EXPECT_EQ(tavrik.rowText(10), std::string(22, ' ') + " Number of monthly payments:  360");
  EXPECT_EQ(tavrik.rowText(12), std::string(22, ' ') + " Monthly payment amount: $  1028.61");
  EXPECT_EQ(tavrik.rowText(14), std::string(22, ' ') + " Total repayment amount: $  370299.59");
  EXPECT_EQ(tavrik.rowText(16), std::string(22, ' ') + " Total cost of loan: $  270299.59");
  expectCell(tavrik, 6, 24, "A", 7, 1);
  tavrik.send("y");
  ASSERT_TRUE(tavrik.waitForTextAt(23, 21, "Enter number of first payment month (1-12)?"))
      << tavrik.screenText();
  tavrik.send("1\r");

  // The first year's page and its RETURN/ESCAPE box.
  ASSERT_TRUE(tavrik.waitForTextAt(22, 19, " Press RETURN to continue - ESCAPE key to exit "))
      << tavrik.screenText();
  EXPECT_EQ(tavrik.rowText(1), "PAYMENT OUTSTAND  GROSS      INT     EQUITY      CUM         CUM");
  EXPECT_EQ(tavrik.rowText(4),
            "   1  100000.01   1028.61   1000.00     28.61     1000.00      28.61     1028.61");
  EXPECT_EQ(tavrik.rowText(17), "Year # 1");
  tavrik.send("\x1b");

  // ESCAPE ends the table; "n" ends the program.
  ASSERT_TRUE(tavrik.waitForTextAt(12, 29, "Run another analysis Y/N")) << tavrik.screenText();
  tavrik.send("n");
  std::optional<int> status = tavrik.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // The terminal given back in cooked mode, on its main screen.
  expectTerminalGivenBack(tavrik);
  // Screen output printed nothing.
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace e2e
