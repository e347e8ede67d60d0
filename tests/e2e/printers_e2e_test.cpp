// The built programs and the user's printers file, each run in an environment of its own (locale,
// TERM, HOME, XDG_CONFIG_HOME, PATH and working folder): --printers for configurations that work
// and do not, and printers files that must be refused at once and in little memory (a named pipe
// with no writer, /dev/zero, 100 MB, a 1 MB line, an empty command name, LPT01, escape
// sequences), with --printers and when the program starts in a terminal, under a memory cap.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/binding.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/program_run.h"
#include "tests/pty/pty_session.h"
#include "tests/support/odd_files.h"

using namespace test_support;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A refused printers file ends the program well within this, however slow the build; one that
// hangs never does.
constexpr int kRefusedWithinMs = 3000;

std::string programPath(const std::string& program) {
  return std::string(SUITE_BIN_DIR) + "/" + program;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// One desk: a home, a configuration home with the user's printers file, a folder of programs
// that is the whole PATH ("lp" reads its copy and ends), and the working folder.
class Desk {
 public:
  Desk() {
    for (const fs::path& folder : {home(), configHome() / "dealer-suite", bin(), folder()})
      fs::create_directories(folder);
    writeText((bin() / "lp").string(), "#!/bin/sh\ncat >/dev/null\n");
    fs::permissions(bin() / "lp", fs::perms(0755));
  }

  fs::path home() const { return scratch_.path() / "home"; }
  fs::path configHome() const { return scratch_.path() / "config"; }
  fs::path bin() const { return scratch_.path() / "bin"; }
  fs::path folder() const { return scratch_.path() / "desk"; }
  std::string printersFile() const { return (configHome() / "dealer-suite/printers").string(); }

  // Changes to the environment the programs get here (pty::Launch::environment).
  std::vector<std::string> environment() const {
    return {"LANG=C.UTF-8",
            "LC_ALL=C.UTF-8",
            "TERM=xterm-256color",
            "HOME=" + home().string(),
            "XDG_CONFIG_HOME=" + configHome().string(),
            "PATH=" + bin().string()};
  }

  // `program` with `args`, under the memory cap when that can be set.
  std::pair<std::string, std::vector<std::string>> command(const std::string& program,
                                                           std::vector<std::string> args) const {
    std::string why;
    if (!canCapMemory(why)) return {programPath(program), args};
    args.insert(args.begin(), {"--as=" + std::to_string(kMemoryCap), "--", programPath(program)});
    return {kPrlimit, args};
  }

  DetachedRun runWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                                 int timeoutMs = pty::kDefaultWaitMs) const {
    return pty::runWithoutTerminal(inTerminal(program, args), timeoutMs);
  }

  // `program` with `args` as it is started here, in a terminal or without one.
  pty::Launch inTerminal(const std::string& program,
                         const std::vector<std::string>& programArgs = {}) const {
    const auto [path, args] = command(program, programArgs);
    pty::Launch launch;
    launch.path = path;
    launch.args = args;
    launch.directory = folder().string();
    launch.environment = environment();
    return launch;
  }

 private:
  ScratchDirectory scratch_;
};

void expectEnded(const DetachedRun& run, int status) {
  ASSERT_TRUE(run.status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*run.status)) << "ended by signal " << WTERMSIG(*run.status);
  EXPECT_EQ(WEXITSTATUS(*run.status), status);
}

struct Listing {
  const char* what;
  std::optional<std::string> printers;  // the user's file; nothing: none
  std::function<std::string(const Desk&)> out;
  std::function<std::string(const Desk&)> err;
  int status;
};

TEST(PrintersOption, ShowsEachPrinterFromTheUsersFileOrTheDefault) {
  const auto spool = [](const Desk& desk, int printer) {
    return "spool file " + (desk.folder() / console::spoolFileName(printer)).string() +
           " (default)\n";
  };
  const std::vector<Listing> cases = {
      {"none", std::nullopt,
       [&](const Desk& desk) {
         return "LPT1 ready: " + spool(desk, 1) + "LPT2 ready: " + spool(desk, 2) +
                "LPT3 ready: " + spool(desk, 3) + "LPT4 ready: " + spool(desk, 4);
       },
       [](const Desk&) { return std::string(); }, 0},
      {"a command and a missing one", "# front desk\nLPT1 = lp -d front\nLPT3 = lpp -d back\n",
       [&](const Desk& desk) {
         return "LPT1 ready: command lp -d front (" + desk.printersFile() + ", line 2)\n" +
                "LPT2 ready: " + spool(desk, 2) + "LPT3 not ready: command lpp -d back (" +
                desk.printersFile() + ", line 3); lpp: no such command\n" +
                "LPT4 ready: " + spool(desk, 4);
       },
       [](const Desk&) { return std::string(); }, 1},
      {"a byte-order mark", "\xEF\xBB\xBFLPT4 = lp\n",
       [&](const Desk& desk) {
         return "LPT1 ready: " + spool(desk, 1) + "LPT2 ready: " + spool(desk, 2) +
                "LPT3 ready: " + spool(desk, 3) + "LPT4 ready: command lp (" + desk.printersFile() +
                ", line 1)\n";
       },
       [](const Desk&) { return std::string(); }, 0},
      {"a duplicate line", "LPT2 = lp\nLPT2 = lp -d back\n",
       [](const Desk&) { return std::string(); },
       [](const Desk& desk) {
         return "kelbrit: " + desk.printersFile() +
                ", line 2: LPT2 is given twice, on lines 1 and 2\n";
       },
       78},
  };
  for (const Listing& c : cases) {
    SCOPED_TRACE(c.what);
    Desk desk;
    if (c.printers) writeText(desk.printersFile(), *c.printers);
    const DetachedRun run = desk.runWithoutTerminal("kelbrit", {"--printers"});
    expectEnded(run, c.status);
    EXPECT_EQ(run.out, c.out(desk));
    EXPECT_EQ(run.err, c.err(desk));
  }
}

TEST(PrintersOption, EveryProgramAnswersItInATerminalWithoutTakingIt) {
  for (const char* program : {"sorvane", "kelbrit", "tavrik", "olvenna"}) {
    SCOPED_TRACE(program);
    Desk desk;
    writeText(desk.printersFile(), "LPT2 = lp -t \"Deal analysis\"\n");
    pty::Launch launch = desk.inTerminal(program);
    launch.args.push_back("--printers");
    PtySession session(launch);
    const std::optional<int> status = session.waitExit();
    ASSERT_TRUE(status.has_value()) << session.screenText();
    session.pump(50);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const std::string spool = (desk.folder() / "LPT").string();
    EXPECT_EQ(session.output(),
              onTerminal("LPT1 ready: spool file " + spool + "1.PRN (default)\n" +
                         "LPT2 ready: command lp -t \"Deal analysis\" (" + desk.printersFile() +
                         ", line 1)\n" + "LPT3 ready: spool file " + spool + "3.PRN (default)\n" +
                         "LPT4 ready: spool file " + spool + "4.PRN (default)\n"));
    EXPECT_FALSE(session.altScreen());
  }
}

// A printers file that must be refused: how it is made, and why it is refused.
struct Refused {
  const char* what;
  std::function<void(const std::string&)> make;
  std::string reason;  // after "PROGRAM: FILE"
};

const std::vector<Refused>& refusedFiles() {
  static const std::vector<Refused> cases = {
      {"a named pipe with no writer", test_support::makeNamedPipe,
       ": not a regular file but a named pipe"},
      {"a link to /dev/zero", test_support::makeLinkToDevZero,
       ": not a regular file but a character device"},
      {"100 MB",
       [](const std::string& path) {
         test_support::makeSparseFile(path, "LPT1 = lp -t ", 100u << 20);
       },
       ": the file is larger than 65536 bytes"},
      {"one 1 MB line",
       [](const std::string& path) {
         writeText(path, "LPT1 = lp -t " + std::string(1u << 20, 'x'));
       },
       ": the file is larger than 65536 bytes"},
      {"a 5000-byte line",
       [](const std::string& path) {
         writeText(path, "# desk\nLPT1 = lp -t " + std::string(5000, 'x') + "\n");
       },
       ", line 2: the line is longer than 4096 bytes"},
      {"an empty command word", [](const std::string& path) { writeText(path, "LPT1 = \"\"\n"); },
       ", line 1: the command's name is empty"},
      {"LPT01", [](const std::string& path) { writeText(path, "LPT01 = lp\n"); },
       ", line 1: \"LPT01\" is not a printer; the printers are LPT1 to LPT4"},
      {"LPT0", [](const std::string& path) { writeText(path, "LPT0 = lp\n"); },
       ", line 1: printer number 0 is outside 1 to 4"},
      {"a printer number beyond any integer",
       [](const std::string& path) { writeText(path, "LPT99999999999999999999 = lp\n"); },
       ", line 1: printer number 99999999999999999999 is outside 1 to 4"},
      {"escape sequences",
       [](const std::string& path) { writeText(path, "\x1B[2J\x1B]0;owned\x07 = lp\n"); },
       ", line 1: \"?[2J?]0;owned?\" is not a printer; the printers are LPT1 to LPT4"},
  };
  return cases;
}

TEST(RefusedPrintersFile, IsNamedWithItsReasonByPrintersWithStatus78) {
  for (const Refused& c : refusedFiles()) {
    SCOPED_TRACE(c.what);
    Desk desk;
    c.make(desk.printersFile());
    const DetachedRun run = desk.runWithoutTerminal("tavrik", {"--printers"}, kRefusedWithinMs);
    expectEnded(run, 78);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tavrik: " + desk.printersFile() + c.reason + "\n");
  }
}

TEST(RefusedPrintersFile, StopsTheProgramBeforeItTakesTheTerminal) {
  for (const Refused& c : refusedFiles()) {
    SCOPED_TRACE(c.what);
    Desk desk;
    c.make(desk.printersFile());
    PtySession session(desk.inTerminal("olvenna"));
    const std::optional<int> status = session.waitExit(kRefusedWithinMs);
    ASSERT_TRUE(status.has_value()) << "still running:\n" << session.screenText();
    session.pump(50);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 78);
    EXPECT_EQ(session.output(), onTerminal("olvenna: " + desk.printersFile() + c.reason + "\n"));
    EXPECT_FALSE(session.altScreen());
  }
}

}  // namespace
}  // namespace e2e
