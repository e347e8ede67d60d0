// The built Kelbrit with a printer given a print command by the user's printer configuration: a
// command that fails on its first run shows the recovery and prints the copy once, whole, after
// ENTER; the command inherits none of the program's own descriptors; a configuration line that
// cannot be used stops the program before it takes the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/configured_printers.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"
#include "tests/support/descriptor_listing.h"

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

// The program's own descriptors (the terminal's, the signals' pipe, the printer configuration
// read, its pipes to the command) stay with it: the command started while Kelbrit runs on its
// terminal has its copy's pipe, its output and the pipe of its errors, nothing else.
TEST(KelbritWithAPrintCommand, TheCommandInheritsNothingButItsPipesFromTheProgram) {
  ScratchDirectory scratch;
  const fs::path command = scratch.path() / "list-descriptors";
  writeFile(command, std::string("#!/bin/sh\n") + test_support::kListDescriptors);
  fs::permissions(command, fs::perms::owner_all);
  fs::create_directories(scratch.path() / "config/dealer-suite");
  writeFile(scratch.path() / "config/dealer-suite/printers",
            "LPT2 = " + command.string() + " " + (scratch.path() / "fds").string() + "\n");

  PtySession kelbrit(kelbritIn(scratch.path(), scratch.path() / "config"));
  throughTheBannerAndTheDeal(kelbrit);
  printTheFirstCopy(kelbrit, "2");
  endKelbrit(kelbrit);

  std::vector<std::string> fds;
  for (const auto& [fd, target] : test_support::listedDescriptors(fileText(scratch.path() / "fds")))
    fds.push_back(std::to_string(fd) + " " + (target.starts_with("pipe:") ? "pipe" : target));
  const std::string output = (fs::canonical(scratch.path()) / "fds").string();
  EXPECT_EQ(fds, (std::vector<std::string>{"0 pipe", "1 " + output, "2 pipe"}))
      << fileText(scratch.path() / "fds");
}

// Print commands that keep the program waiting: one that takes 8 KiB a second and one that
// never reads; each notes its process (its session's leader) in "pid" when it starts.
constexpr const char* kSlowReader =
    "#!/bin/sh\n"
    "echo $$ > \"$1/pid\"\n"
    "while :; do dd bs=8192 count=1 status=none of=/dev/null; sleep 1; done\n";
constexpr const char* kNeverReads =
    "#!/bin/sh\n"
    "echo $$ > \"$1/pid\"\n"
    "sleep 300\n";

// The process id the command noted, once it has.
std::optional<pid_t> commandPid(const fs::path& folder) {
  for (int tries = 0; tries < 500; ++tries) {
    const std::string text = fileText(folder / "pid");
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stoi(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// The processes of the session led by `leader` that still run (zombies, which only wait to be
// reaped, are not counted).
int runningInSession(pid_t leader) {
  int running = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = fileText(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    long parent = 0;
    long group = 0;
    long session = 0;
    fields >> state >> parent >> group >> session;
    if (session == leader && state != "Z") ++running;
  }
  return running;
}

// Whether the session led by `leader` has ended, within a second.
bool sessionGone(pid_t leader) {
  for (int tries = 0; tries < 100; ++tries) {
    if (runningInSession(leader) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(KelbritWithAPrintCommand, KeysAndSignalsActWithinASecondWhileACommandKeepsTheCopyWaiting) {
  enum class Act { CtrlC, Terminate, Escape };
  struct Case {
    const char* name;
    const char* script;
    Act act;
  };
  const std::vector<Case> cases = {
      {"slow reader, CTRL+C", kSlowReader, Act::CtrlC},
      {"slow reader, SIGTERM", kSlowReader, Act::Terminate},
      {"slow reader, ESC", kSlowReader, Act::Escape},
      {"never reads, CTRL+C", kNeverReads, Act::CtrlC},
      {"never reads, SIGTERM", kNeverReads, Act::Terminate},
      {"never reads, ESC", kNeverReads, Act::Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    const fs::path command = scratch.path() / "print-job";
    writeFile(command, c.script);
    fs::permissions(command, fs::perms::owner_all);
    fs::create_directories(scratch.path() / "config/dealer-suite");
    writeFile(scratch.path() / "config/dealer-suite/printers",
              "LPT3 = " + command.string() + " " + scratch.path().string() + "\n");

    PtySession kelbrit(kelbritIn(scratch.path(), scratch.path() / "config"));
    throughTheBannerAndTheDeal(kelbrit);
    startTheFirstCopy(kelbrit, "3");
    const std::optional<pid_t> leader = commandPid(scratch.path());
    ASSERT_TRUE(leader.has_value()) << "the command did not start";
    // It is being handed the copy: the program waits with "Please wait" on the screen.
    ASSERT_TRUE(kelbrit.waitForTextAt(12, 28, "Please wait......Printing"));

    const auto acted = std::chrono::steady_clock::now();
    switch (c.act) {
      case Act::CtrlC:
        kelbrit.send("\x03");
        break;
      case Act::Terminate:
        kelbrit.signal(SIGTERM);
        break;
      case Act::Escape:
        kelbrit.send("\x1b");
        break;
    }
    if (c.act == Act::Escape) {
      // The copy given up: back to the printed-analysis question, the program still running.
      ASSERT_TRUE(kelbrit.waitForTextAt(24, 25, "Do you want a printed analysis Y/N", 1000))
          << kelbrit.screenText();
      EXPECT_TRUE(sessionGone(*leader));
      EXPECT_TRUE(kelbrit.running());
      kelbrit.send("n");
      ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
      kelbrit.send("n");
      const std::optional<int> status = kelbrit.waitExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    } else {
      const std::optional<int> status = kelbrit.waitExit(1000);
      ASSERT_TRUE(status.has_value()) << "still running a second after";
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - acted)
                            .count();
      EXPECT_LT(took, 1000);
      ASSERT_TRUE(WIFEXITED(*status));
      EXPECT_EQ(WEXITSTATUS(*status), c.act == Act::CtrlC ? 130 : 128 + SIGTERM);
      EXPECT_TRUE(sessionGone(*leader));
    }
    expectTerminalGivenBack(kelbrit);
    EXPECT_FALSE(fs::exists(scratch.path() / "LPT3.PRN"));
  }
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
