// Kelbrit on a real pseudo-terminal: a short deal typed as a user would, its summary read back
// through a terminal emulator, a printout to the spool file, and the way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/short_deal.h"
#include "pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

const std::string kKelbrit = std::string(SUITE_BIN_DIR) + "/kelbrit";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(KelbritOnATerminal, AShortDealItsSummaryItsPrintoutAndTheWayOut) {
  ScratchDirectory directory;
  PtySession kelbrit(kKelbrit, 25, 80);

  ASSERT_TRUE(kelbrit.waitForTextAt(22, 27, "Press SpaceBar to continue")) << kelbrit.screenText();
  EXPECT_EQ(kelbrit.rowText(11), blanks(11) + "\u2551" + blanks(23) + "KELBRIT " + blanks(23) + "\u2551");
  expectCell(kelbrit, 11, 36, "K", 14, 4);
  kelbrit.send(" ");

  typeShortDeal(kelbrit, "Do you want a printed analysis Y/N");
  expectShortDealSummary(kelbrit, "Do you want a printed analysis Y/N");

  // A printout on printer 1, then no further copy and no other analysis.
  kelbrit.send("y");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 25, "Use Printer Number [ 1 - 4 ]:")) << kelbrit.screenText();
  answer(kelbrit, "1", 12, 25, "Turn on printer and press ENTER");
  kelbrit.send("\r");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ")) << kelbrit.screenText();
  kelbrit.send("n");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
  expectCell(kelbrit, 12, 30, "A", 14, 4);

  const std::string head = blanks(30) + "Kelbrit\r\n" + blanks(30) + "_________________\r\n\r\n";
  EXPECT_EQ(fileText(directory.path() / "LPT1.PRN"), head + shortDealPrintoutBody());

  kelbrit.send("n");
  const std::optional<int> status = kelbrit.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(kelbrit);
}

}  // namespace
}  // namespace e2e
