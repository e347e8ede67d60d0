// The environment the programs under test are started with: the same whatever the tester's, with
// the changes a test asks for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/environment_variable.h"

using namespace test_support;

namespace e2e {
namespace {

using Entries = std::vector<std::string>;

// A tester's environment that would steer the programs elsewhere if it reached them.
struct TestersEnvironment {
  // PATH and ASAN_OPTIONS are the two values here that the expected lists below carry over
  // unchanged; the other variables are either replaced by a fixed value or absent from the result.
  EnvironmentVariable path{"PATH", "/opt/bin:/usr/bin:/bin"};
  EnvironmentVariable lang{"LANG", "de_DE.ISO-8859-1"};
  // No text is given here, yet the unchanged case still expects LC_ALL=C.UTF-8, so that entry
  // cannot be a copy of the tester's.
  EnvironmentVariable all{"LC_ALL", nullptr};
  EnvironmentVariable ctype{"LC_CTYPE", "C"};
  EnvironmentVariable term{"TERM", "dumb"};
  EnvironmentVariable home{"HOME", "/home/tester"};
  EnvironmentVariable config{"XDG_CONFIG_HOME", "/home/tester/cfg"};
  // TMUX, like LC_CTYPE and CUPS_SERVER, has a value here but no entry in the expected lists: it
  // must be dropped, not replaced.
  EnvironmentVariable tmux{"TMUX", "/tmp/tmux-0/default,1,0"};
  EnvironmentVariable cups{"CUPS_SERVER", "print.example"};
  EnvironmentVariable machine{"DEALER_SUITE_MACHINE_PRINTERS", "/etc/other/printers"};
  EnvironmentVariable asan{"ASAN_OPTIONS", "detect_leaks=1"};
  EnvironmentVariable ubsan{"UBSAN_OPTIONS", nullptr};
  EnvironmentVariable lsan{"LSAN_OPTIONS", nullptr};
};

TEST(ProgramEnvironment, IsTheSameWhateverTheTestersAndTakesTheChangesAsked) {
  // Must exist before programEnvironment is called and stay alive through the loop, because PATH
  // and ASAN_OPTIONS in the expected lists are its values.
  const TestersEnvironment tester;
  struct Case {
    const char* what;
    Entries changes;
    Entries environment;
  };
  // The order counts, since vectors are compared element by element. Nothing can exist below
  // /dev/null, which is not a folder, so the printers path names a file that is never found.
  const Entries base{"PATH=/opt/bin:/usr/bin:/bin",
                     "LANG=C.UTF-8",
                     "LC_ALL=C.UTF-8",
                     "TERM=vt220",
                     "HOME=/scratch/home",
                     "XDG_CONFIG_HOME=/scratch/home/.config",
                     "DEALER_SUITE_MACHINE_PRINTERS=/dev/null/no-machine-printers",
                     "ASAN_OPTIONS=detect_leaks=1"};
  // A changed entry leaves its old place and goes to the end in the order asked: LC_ALL=C and
  // XDG_CONFIG_HOME=/cfg follow ASAN_OPTIONS. Removing NOT_SET, which is not there, changes
  // nothing.
  const std::vector<Case> cases = {
      {"no changes", {}, base},
      {"a locale and a configuration folder",
       {"LC_ALL=C", "XDG_CONFIG_HOME=/cfg"},
       {"PATH=/opt/bin:/usr/bin:/bin", "LANG=C.UTF-8", "TERM=vt220", "HOME=/scratch/home",
        "DEALER_SUITE_MACHINE_PRINTERS=/dev/null/no-machine-printers",
        "ASAN_OPTIONS=detect_leaks=1", "LC_ALL=C", "XDG_CONFIG_HOME=/cfg"}},
      {"a name alone removes it",
       {"LANG", "HOME", "NOT_SET"},
       {"PATH=/opt/bin:/usr/bin:/bin", "LC_ALL=C.UTF-8", "TERM=vt220",
        "XDG_CONFIG_HOME=/scratch/home/.config",
        "DEALER_SUITE_MACHINE_PRINTERS=/dev/null/no-machine-printers",
        "ASAN_OPTIONS=detect_leaks=1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pty::programEnvironment("vt220", "/scratch/home", c.changes), c.environment)
        << c.what;
  }
}

// The lines `env` prints, sorted, for a program started both ways.
Entries sortedLines(const std::string& text) {
  Entries lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A terminal turns each newline into CR LF, so this makes the output of both ways of starting
    // comparable.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  // Sorting lets the test pick entries by position, whatever order the program prints them in.
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(ProgramEnvironment, IsWhatAProgramStartedWithOrWithoutATerminalGets) {
  const TestersEnvironment tester;
  const std::string env = "/usr/bin/env";
  pty::Launch launch;
  launch.path = env;
  launch.term = "screen";
  launch.environment = {"LC_ALL=C"};

  const DetachedRun detached = runWithoutTerminal(launch);
  ASSERT_TRUE(detached.status.has_value());
  ASSERT_TRUE(WIFEXITED(*detached.status) && WEXITSTATUS(*detached.status) == 0) << detached.err;
  const Entries got = sortedLines(detached.out);
  // Eight entries, because LC_ALL=C replaces the default instead of adding a ninth. The check also
  // guards the at(2) below.
  ASSERT_EQ(got.size(), 8U) << detached.out;
  const std::string homeLine = got.at(2);  // sorted: ASAN, DEALER, HOME, LANG, ...
  ASSERT_TRUE(homeLine.starts_with("HOME=/")) << detached.out;
  // Skips the five characters of "HOME=", so "HOME=/x" gives "/x". The folder's name is not known
  // beforehand and has to be read from the output.
  const std::string home = homeLine.substr(5);
  EXPECT_EQ(got, (Entries{"ASAN_OPTIONS=detect_leaks=1",
                          "DEALER_SUITE_MACHINE_PRINTERS=/dev/null/no-machine-printers",
                          "HOME=" + home, "LANG=C.UTF-8", "LC_ALL=C", "PATH=/opt/bin:/usr/bin:/bin",
                          "TERM=screen", "XDG_CONFIG_HOME=" + home + "/.config"}));
  EXPECT_FALSE(std::filesystem::exists(home)) << "the HOME folder is left behind";

  // Declared outside the block so that the path can still be checked once the session is
  // destroyed.
  std::string terminalHome;
  {
    PtySession session(launch);
    ASSERT_TRUE(session.waitExit().has_value()) << session.screenText();
    session.pump(100);
    const Entries shown = sortedLines(session.output());
    ASSERT_EQ(shown.size(), 8U) << session.output();
    terminalHome = shown.at(2).substr(5);
    EXPECT_NE(terminalHome, home) << "each program has a HOME of its own";
    // The program has already exited here, so the folder lasts as long as the session object, not
    // just the process.
    EXPECT_TRUE(std::filesystem::is_directory(terminalHome));
    EXPECT_EQ(shown.at(7), "XDG_CONFIG_HOME=" + terminalHome + "/.config");
    EXPECT_EQ(shown.at(6), "TERM=screen");
  }
  EXPECT_FALSE(std::filesystem::exists(terminalHome)) << "the session's HOME is left behind";
}

}  // namespace
}  // namespace e2e
