// The built Kelbrit with a printer given a print command by the user's printer configuration: a
// command that fails on its first run shows the recovery and prints the copy once, whole, after
// ENTER; a configuration line that cannot be used stops the program before it takes the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>

#include "e2e/configured_printers.h"
#include "e2e/e2e_support.h"
#include "e2e/short_deal.h"
#include "pty/pty_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A print command that notes each run and keeps what it is handed on "paper", both in the folder
// it is given; its first run reads the copy and fails.
constexpr const char* kFailsOnce =
    "#!/bin/sh\n"
    "echo run >> \"$1/runs\"\n"
    "if [ ! -e \"$1/failed\" ]; then : > \"$1/failed\"; cat > /dev/null; exit 4; fi\n"
    "cat >> \"$1/paper\"\n";

TEST(KelbritWithAPrintCommand, AFailingFirstRunShowsTheRecoveryAndEnterPrintsTheCopyOnceWhole) {
  ScratchDirectory scratch;
  const fs::path command = scratch.path() / "print job";  // a blank in the name is no problem
  writeFile(command, kFailsOnce);
  fs::permissions(command, fs::perms::owner_all);
  fs::create_directories(scratch.path() / "config/dealer-suite");
  writeFile(scratch.path() / "config/dealer-suite/printers",
            "LPT3 = \"" + command.string() + "\" " + scratch.path().string() + "\n");

  PtySession kelbrit(kelbritIn(scratch.path(), scratch.path() / "config"));
  throughTheBannerAndTheDeal(kelbrit);
  startTheFirstCopy(kelbrit, "3");
  ASSERT_TRUE(kelbrit.waitForTextAt(13, 1, "DEVICE NOT READY. FIX AND PRESS ENTER."))
      << kelbrit.screenText();
  EXPECT_EQ(kelbrit.rowText(12), blanks(27) + "Please wait......Printing");
  EXPECT_EQ(fileText(scratch.path() / "runs"), "run\n");
  EXPECT_FALSE(fs::exists(scratch.path() / "paper"));

  kelbrit.send("\r");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, "   Another Copy   Y/N: ")) << kelbrit.screenText();
  EXPECT_EQ(fileText(scratch.path() / "runs"), "run\nrun\n");
  EXPECT_EQ(fileText(scratch.path() / "paper"), kelbritShortDealCommandCopy());
  EXPECT_FALSE(fs::exists(scratch.path() / "LPT3.PRN"));
  endKelbrit(kelbrit);
}

TEST(KelbritWithAPrintCommand, ALineThatCannotBeUsedStopsTheProgramBeforeItTakesTheScreen) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.path() / "config/dealer-suite");
  const fs::path printers = scratch.path() / "config/dealer-suite/printers";
  writeFile(printers, "# desk printers\nLPT1 = lp -d front\nLPT7 = lp -d back\n");

  PtySession kelbrit(kelbritIn(scratch.path(), scratch.path() / "config"));
  const std::optional<int> status = kelbrit.waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 78);
  EXPECT_EQ(kelbrit.output(),
            "kelbrit: " + printers.string() + ", line 3: printer number 7 is outside 1 to 4\r\n");
}

}  // namespace
}  // namespace e2e
