// The built programs' command lines: --help, --version, an unknown option and an argument they do
// not take, with no terminal (standard input from /dev/null, output to pipes) and in a terminal:
// what they print and the status they end with. Sorvane's listing is run the same two ways.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelbrit/help.h"
#include "olvenna/help.h"
#include "sorvane/help.h"
#include "tavrik/help.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// The help texts are the programs' own (each program's help.h), read rather than copied here;
// what every help must say is checked on its own below.
struct OptionCase {
  // A bare name: programPath turns it into the path to run, and described puts it at the head of
  // the failure trace.
  std::string program;
  std::vector<std::string> args;
  // Exact text, compared whole, with plain line feeds; expectAnswerInTerminal passes it through
  // onTerminal before comparing.
  std::string out;
  // Joined after `out` for the terminal run, so a case that fills both expects standard output's
  // text first.
  std::string err;
  // The exit code itself, 0 to 255, not the raw wait status; the helpers take it out with
  // WEXITSTATUS.
  int status;
};

// One table serves both the piped and the terminal test, so a row must hold in either. A row with
// status 0 has an empty `err` and a row with status 2 an empty `out`. Some rows pin how arguments
// are read: `-hV` counts as two options, `-h` after `--` is a plain argument, and control bytes
// come back as '?', so an argument cannot send escape sequences through the error message.
const std::vector<OptionCase>& optionCases() {
  static const std::vector<OptionCase> cases = {
      {"sorvane", {"--help"}, std::string(sorvane::kHelp), "", 0},
      {"sorvane", {"--version"}, "sorvane (dealer-suite) 0.1.0\n", "", 0},
      {"sorvane", {"--frob"}, "", "sorvane: unknown option '--frob'; see 'sorvane --help'\n", 2},
      {"sorvane",
       {"DEAL07"},
       "",
       "sorvane: unexpected argument 'DEAL07'; see 'sorvane --help'\n",
       2},
      {"sorvane", {"-h"}, std::string(sorvane::kHelp), "", 0},
      {"sorvane", {"-V"}, "sorvane (dealer-suite) 0.1.0\n", "", 0},
      {"sorvane",
       {"--version", "now"},
       "",
       "sorvane: '--version' stands alone, not with 'now'; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--version", "--help"},
       "",
       "sorvane: '--version' stands alone, not with '--help'; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--list", "a", "b"},
       "",
       "sorvane: unexpected argument 'b'; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--list=a", "b"},
       "",
       "sorvane: unexpected argument 'b'; see 'sorvane --help'\n",
       2},
      {"sorvane", {"--csv"}, "", "sorvane: '--csv' needs '--list'; see 'sorvane --help'\n", 2},
      {"sorvane",
       {"--verbose", "deals"},
       "",
       "sorvane: '--verbose' needs '--list'; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--list", "--csv", "--csv"},
       "",
       "sorvane: '--csv' is given twice; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--list", "--csv=xml"},
       "",
       "sorvane: '--csv' takes 'raw', not 'xml'; see 'sorvane --help'\n",
       2},
      {"sorvane",
       {"--list", "--help"},
       "",
       "sorvane: '--help' stands alone, not with '--list'; see 'sorvane --help'\n",
       2},
      {"kelbrit", {"--help"}, std::string(kelbrit::kHelp), "", 0},
      {"kelbrit", {"--version"}, "kelbrit (dealer-suite) 0.1.0\n", "", 0},
      {"kelbrit", {"--list"}, "", "kelbrit: unknown option '--list'; see 'kelbrit --help'\n", 2},
      {"kelbrit", {"deal"}, "", "kelbrit: unexpected argument 'deal'; see 'kelbrit --help'\n", 2},
      {"kelbrit",
       {"--printers", "LPT1"},
       "",
       "kelbrit: '--printers' stands alone, not with 'LPT1'; see 'kelbrit --help'\n",
       2},
      {"kelbrit",
       {"\x1B[2J\x1B]0;title\x07"},
       "",
       "kelbrit: unexpected argument '?[2J?]0;title?'; see 'kelbrit --help'\n",
       2},
      {"kelbrit", {"-h"}, std::string(kelbrit::kHelp), "", 0},
      {"kelbrit", {"--", "-h"}, "", "kelbrit: unexpected argument '-h'; see 'kelbrit --help'\n", 2},
      {"tavrik", {"--help"}, std::string(tavrik::kHelp), "", 0},
      {"tavrik", {"--version"}, "tavrik (dealer-suite) 0.1.0\n", "", 0},
      {"tavrik", {"-v"}, "", "tavrik: unknown option '-v'; see 'tavrik --help'\n", 2},
      {"tavrik",
       {"--help", "1000"},
       "",
       "tavrik: '--help' stands alone, not with '1000'; see 'tavrik --help'\n",
       2},
      {"tavrik", {"-V"}, "tavrik (dealer-suite) 0.1.0\n", "", 0},
      {"olvenna", {"--help"}, std::string(olvenna::kHelp), "", 0},
      {"olvenna", {"--version"}, "olvenna (dealer-suite) 0.1.0\n", "", 0},
      {"olvenna",
       {"--schedule"},
       "",
       "olvenna: unknown option '--schedule'; see 'olvenna --help'\n",
       2},
      {"olvenna", {"asset"}, "", "olvenna: unexpected argument 'asset'; see 'olvenna --help'\n", 2},
      {"olvenna",
       {"-hV"},
       "",
       "olvenna: '--help' stands alone, not with '-V'; see 'olvenna --help'\n",
       2},
  };
  return cases;
}

// SUITE_BIN_DIR is a macro; making a std::string of it first lets `+` join the pieces.
std::string programPath(const std::string& program) {
  return std::string(SUITE_BIN_DIR) + "/" + program;
}

// Quotes each argument so that its bounds show in a trace: sorvane with --list, a and b becomes
// sorvane '--list' 'a' 'b'.
std::string described(const OptionCase& c) {
  std::string text = c.program;
  for (const std::string& arg : c.args) text += " '" + arg + "'";
  return text;
}

// Compares the two streams separately, so text sent to the wrong one fails. An ASSERT here returns
// from this helper alone; the caller's loop goes on to its next case.
void expectAnswerWithoutTerminal(const OptionCase& c, const std::string& directory = "") {
  SCOPED_TRACE(described(c) + " without a terminal");
  const DetachedRun run =
      runWithoutTerminal(programPath(c.program), c.args, pty::kDefaultWaitMs, directory);
  // An empty status means the program had not ended within the wait. This must come before the
  // dereferences below.
  ASSERT_TRUE(run.status.has_value()) << "still running";
  // WEXITSTATUS has a meaning only for a normal exit, so an end by signal stops the check here.
  ASSERT_TRUE(WIFEXITED(*run.status));
  EXPECT_EQ(WEXITSTATUS(*run.status), c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// In a terminal standard output and standard error both reach the screen; the program answers
// without taking the terminal (no raw mode, no alternate screen): its text is all it writes.
void expectAnswerInTerminal(const OptionCase& c, const std::string& directory = "") {
  SCOPED_TRACE(described(c) + " in a terminal");
  pty::Launch launch;
  launch.path = programPath(c.program);
  launch.args = c.args;
  launch.directory = directory;
  PtySession session(launch);
  const std::optional<int> status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << "still running:\n" << session.screenText();
  // The exit can be seen while the last text is still on its way through the terminal; reading on
  // for a moment keeps the comparison below from running on a cut-off output.
  session.pump(50);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), c.status);
  // The whole output is compared, so a stray escape sequence fails as surely as a wrong word.
  EXPECT_EQ(session.output(), onTerminal(c.out + c.err));
  EXPECT_FALSE(session.altScreen());
  const std::optional<termios> modes = session.modes();
  ASSERT_TRUE(modes.has_value());
  // The local flags hold echo, line editing and signal keys, which raw mode turns off; they must
  // equal those the terminal had at the start.
  EXPECT_EQ(modes->c_lflag, session.initialModes().c_lflag);
}

TEST(ProgramOptions, AreAnsweredWithoutATerminal) {
  for (const OptionCase& c : optionCases()) expectAnswerWithoutTerminal(c);
}

TEST(ProgramOptions, AreAnsweredInATerminalWithoutTakingIt) {
  for (const OptionCase& c : optionCases()) expectAnswerInTerminal(c);
}

TEST(ProgramOptions, EveryHelpNamesItsUsageTheSharedOptionsAndItsManualPage) {
  // The names are std::string so that they can be joined with the literals below; the help texts
  // are viewed, not copied.
  const std::vector<std::pair<std::string, std::string_view>> helps = {{"sorvane", sorvane::kHelp},
                                                                       {"kelbrit", kelbrit::kHelp},
                                                                       {"tavrik", tavrik::kHelp},
                                                                       {"olvenna", olvenna::kHelp}};
  for (const auto& [program, help] : helps) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(help.starts_with("Usage: " + program + "\n")) << help;
    // The loop runs over a braced list, whose elements must all have one type; hence the
    // std::string around the plain literals. The blanks are part of what is sought, so a shifted
    // column fails too.
    for (const std::string& said :
         {"       " + program + " --printers\n", std::string("  --printers     "),
          std::string("  -h, --help     "), std::string("  -V, --version  "),
          ": man " + program + "\n"}) {
      EXPECT_NE(help.find(said), std::string_view::npos) << said;
    }
    // Stricter than the search above: the manual page must be named on the last line, with nothing
    // after it.
    EXPECT_TRUE(help.ends_with(": man " + program + "\n")) << help;
  }
}

TEST(ProgramOptions, EveryLineOfTheHelpFits80Columns) {
  for (const char* program : {"sorvane", "kelbrit", "tavrik", "olvenna"}) {
    SCOPED_TRACE(program);
    // Measures what the program really prints, not the constant in its help.h.
    const DetachedRun run = runWithoutTerminal(programPath(program), {"--help"});
    ASSERT_TRUE(run.status.has_value());
    // With empty output the loop below would check nothing and the test would pass.
    ASSERT_FALSE(run.out.empty());
    std::size_t start = 0;
    // Takes one line per turn. For "ab\ncd\n" (6 bytes) `start` goes 0, 3, 6: the line feeds are
    // at 2 and 5, and at 6 the loop ends.
    while (start < run.out.size()) {
      const std::size_t end = run.out.find('\n', start);
      // Must stop the test: npos + 1 wraps to 0, so going on would start again at the first line
      // without end.
      ASSERT_NE(end, std::string::npos) << "the help does not end with a line end";
      const std::string line = run.out.substr(start, end - start);
      // Counts bytes, which equal columns as long as the help is plain ASCII.
      EXPECT_LE(line.size(), 80U) << line;
      start = end + 1;
    }
  }
}

TEST(ProgramOptions, AnAnswerThatCannotBeWrittenIsReportedWithStatus1) {
  ScratchDirectory scratch;
  for (const char* program : {"sorvane", "kelbrit", "tavrik", "olvenna"}) {
    SCOPED_TRACE(program);
    // One file for all four programs: the shell's `2>` empties it before each run, so no message
    // carries over to the next.
    const std::string err = (scratch.path() / "err").string();
    // Writes to /dev/full fail with ENOSPC, as on a full disk. The single quotes keep a path with
    // blanks in one piece.
    const std::string command = "'" + programPath(program) + "' --help >/dev/full 2>'" + err + "'";
    // On POSIX system() gives a wait status, and the shell ends with the status of its last
    // command, here the program's; so the wait macros apply.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, std::string(program) + ": cannot write the output: No space left on device\n");
  }
}

// --- Sorvane's listing ---

const std::string kNoTradeInFile =
    "\"04/02/91\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"Ann Ng\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",1990,\"Wren\",\"Coupe\",\"2 Door\",\"White\"\r\n"
    "\"Black\",\"\",\"U\",\"Used\",8500\r\n"
    "\"exit\",0\r\n"
    "0,0,0,\"n\",\"N\",0,\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\",0,.05,\"y\",0,12.5,1,3\r\n"
    "0,8500,425,8925,8925\r\n";

// Expected even when the folder holds no customer file: the bare `--list` case below gets this
// line alone.
const std::string kListHeader =
    "File name  Date     Purchaser    Vehicle         Balance       Loan   Rate Years\n";

TEST(SorvaneListing, ListsTheCurrentFolderOrTheOneNamedWithAndWithoutATerminal) {
  ScratchDirectory scratch;
  // The customer file goes one level down, so the scratch folder itself has nothing to list and
  // the named and current folders give different answers.
  std::filesystem::create_directory(scratch.path() / "deals");
  // The unnamed stream closes at the end of the statement, so the file is complete before a
  // program reads it; binary mode keeps its line ends as written.
  std::ofstream(scratch.path() / "deals/DEAL07", std::ios::binary) << kNoTradeInFile;
  std::ofstream(scratch.path() / "deals/README", std::ios::binary) << "Deals of March\n";
  std::ofstream(scratch.path() / "deals/.profile", std::ios::binary) << "umask 022\n";
  std::ofstream(scratch.path() / "deals/LPT1.PRN", std::ios::binary) << "ANALYSIS\r\n";
  // Taken from kNoTradeInFile: 8500 plus 5% (425) makes 8925, and its 12.5, 1 and 3 become the
  // rate and the years 1-3. The vehicle is cut to 12 characters, the last a '~'.
  const std::string deal07 =
      "DEAL07     04/02/91 Ann Ng       1990 Wren C~    8925.00    8925.00  12.5%   1-3\n";
  // In byte order of the names ('.', 'L', 'R'), not the order in which the files were made.
  // Expected with `--verbose` alone; the other cases over this folder leave these files out
  // silently.
  const std::string leftOut =
      "sorvane: .profile: left out, a hidden file\n"
      "sorvane: LPT1.PRN: left out, a printer's spool file\n"
      "sorvane: README: left out, not a customer file: its first line is not a customer "
      "file's\n";
  const std::string folder = (scratch.path() / "deals").string();
  // A folder that cannot be listed ends with 1, unlike the 2 of a command line that is wrong.
  const OptionCase cases[] = {
      {"sorvane", {"--list", "deals"}, kListHeader + deal07, "", 0},
      {"sorvane", {"deals", "--list"}, kListHeader + deal07, "", 0},
      {"sorvane", {"--list=deals"}, kListHeader + deal07, "", 0},
      {"sorvane", {"--list", folder}, kListHeader + deal07, "", 0},
      {"sorvane", {"--verbose", "--list", "deals"}, kListHeader + deal07, leftOut, 0},
      {"sorvane", {"--list"}, kListHeader, "", 0},
      {"sorvane",
       {"--list", "nowhere"},
       "",
       "sorvane: cannot list 'nowhere': No such file or directory\n",
       1},
  };
  for (const OptionCase& c : cases) {
    // Both runs start in the scratch folder, which is what the relative "deals" and "nowhere" are
    // resolved against.
    expectAnswerWithoutTerminal(c, scratch.path().string());
    expectAnswerInTerminal(c, scratch.path().string());
  }
}

// Into a pipe whose reader has gone (`| head -0`), an answer ends the program as it ends ls and
// cat: by SIGPIPE (141 in a shell), nothing on standard error. A full disk is still reported.
TEST(ProgramOptions, AnAnswerIntoAClosedPipeEndsByItsSignalWithoutAWord) {
  ScratchDirectory scratch;
  // Gives the `--list` cases a row to write besides the header.
  std::ofstream(scratch.path() / "DEAL07", std::ios::binary) << kNoTradeInFile;
  // Holds no expected text, as nobody reads the output. `args` must not be empty: the trace takes
  // its first element.
  struct Case {
    const char* program;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"sorvane", {"--list"}},   {"sorvane", {"--list", "--csv"}}, {"sorvane", {"--list=."}},
      {"sorvane", {"--help"}},   {"kelbrit", {"--help"}},          {"tavrik", {"--help"}},
      {"olvenna", {"--help"}},   {"sorvane", {"--version"}},       {"kelbrit", {"-V"}},
      {"tavrik", {"--version"}}, {"olvenna", {"--version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args.front());
    pty::Launch launch;
    launch.path = programPath(c.program);
    launch.args = c.args;
    launch.directory = scratch.path().string();
    launch.outputClosed = true;
    const DetachedRun run = runWithoutTerminal(launch);
    ASSERT_TRUE(run.status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*run.status)) << "wait status " << *run.status;
    // The EXPECT above does not stop the test, and WTERMSIG has a meaning only after an end by
    // signal; the guard still lets standard error be checked. SIGPIPE is 13, hence a shell's 128 +
    // 13 = 141.
    if (WIFSIGNALED(*run.status)) {
      EXPECT_EQ(WTERMSIG(*run.status), SIGPIPE);
    }
    EXPECT_EQ(run.err, "");
  }
}

TEST(SorvaneListing, ACsvListingBeginsWithItsHeaderAndEndsEachRowWithCarriageReturnAndLineFeed) {
  ScratchDirectory scratch;
  std::ofstream(scratch.path() / "DEAL07", std::ios::binary) << kNoTradeInFile;
  const DetachedRun run = runWithoutTerminal(programPath("sorvane"), {"--list", "--csv"},
                                             pty::kDefaultWaitMs, scratch.path().string());
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  const std::string head = "\"fileName\",\"todaysDate\",\"stockNumber\",\"customerSource\",";
  EXPECT_EQ(run.out.substr(0, head.size()), head);
  // Steps over the header's own carriage return and line feed to the first byte of the data.
  const std::size_t firstRow = run.out.find("\r\n") + 2;
  // The file's fields follow its name in their own order: the date, five empty fields left on the
  // first line and one from the second, then the purchaser.
  const std::string row = "\"DEAL07\",\"04/02/91\",\"\",\"\",\"\",\"\",\"\",\"\",\"Ann Ng\",";
  EXPECT_EQ(run.out.substr(firstRow, row.size()), row);
  // Joins the file's last two lines: the line end between 3 and 0 has become a comma.
  const std::string end = ",12.5,1,3,0,8500,425,8925,8925\r\n";
  EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end);
  // The first line end after the header is also the last two bytes, so there is exactly one row.
  EXPECT_EQ(run.out.find("\r\n", firstRow), run.out.size() - 2);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace e2e
