// What --printers answers: where each printer's copies go, which line of which file said so, and
// whether the printer can print now, for configurations of the machine's and the user's files;
// and the configuration's error when it cannot be used.
#include "console/printer_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmpfs_mount.h"

using namespace test_support;

namespace console {
namespace {

namespace fs = std::filesystem;

// A machine's and a user's printers file, a desk's working folder for the spool files, and a
// folder of programs that is the PATH: "lp" can be run, "notexec" cannot.
class PrinterReport : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(desk);
    fs::create_directory(bin);
    writeContent(bin + "/lp", "#!/bin/sh\ncat >/dev/null\n");
    fs::permissions(bin + "/lp", fs::perms(0755));
    writeContent(bin + "/notexec", "#!/bin/sh\n");
    fs::permissions(bin + "/notexec", fs::perms(0644));
  }

  // The machine's file is given first and the user's second; the user's lines win over the
  // machine's. desk is the folder for spool files and bin the whole PATH.
  CommandOutput answer() { return answerPrinters("kelbrit", {machine, user}, {desk, bin}); }

  ScratchDirectory dir;
  std::string machine = dir / "machine";
  std::string user = dir / "user";
  std::string desk = dir / "desk";
  std::string bin = dir / "bin";
};

struct Configuration {
  const char* what;
  std::optional<std::string> machineText;  // nothing: no file
  std::optional<std::string> userText;
  std::string out;
  // Filled when the configuration cannot be used, and out is then empty. A printer that is merely
  // not ready is told in out.
  std::string err;
  // 0 when the four printers are ready, 1 when at least one is not, 78 when a file's text is
  // refused.
  int status;
};

// A command is shown word by word, not as the text of the file: quotes return where a word needs
// them. "Deal analysis" and an empty word keep theirs; the word with the escape character loses
// them, and that character is shown as ?, which keeps the control code off the terminal.
TEST_F(PrinterReport, ShowsEachPrinterWhereItWasSetAndWhetherItCanPrint) {
  const std::string spool = desk + "/LPT";
  const std::vector<Configuration> cases = {
      {"none", std::nullopt, std::nullopt,
       "LPT1 ready: spool file " + spool + "1.PRN (default)\n" + "LPT2 ready: spool file " + spool +
           "2.PRN (default)\n" + "LPT3 ready: spool file " + spool + "3.PRN (default)\n" +
           "LPT4 ready: spool file " + spool + "4.PRN (default)\n",
       "", 0},
      {"machine only",
       "LPT1 = lp -d frontdesk\n# the back office\nLPT2 = lp -d back -t \"Deal analysis\"\n",
       std::nullopt,
       "LPT1 ready: command lp -d frontdesk (" + machine + ", line 1)\n" +
           "LPT2 ready: command lp -d back -t \"Deal analysis\" (" + machine + ", line 3)\n" +
           "LPT3 ready: spool file " + spool + "3.PRN (default)\n" + "LPT4 ready: spool file " +
           spool + "4.PRN (default)\n",
       "", 0},
      {"user over machine", "LPT1 = lp -d frontdesk\nLPT2 = lp -d back\n",
       "LPT2 =\nlpt4: = lp -d pdf -t \"\"\n",
       "LPT1 ready: command lp -d frontdesk (" + machine + ", line 1)\n" +
           "LPT2 ready: spool file " + spool + "2.PRN (" + user + ", line 1)\n" +
           "LPT3 ready: spool file " + spool + "3.PRN (default)\n" +
           "LPT4 ready: command lp -d pdf -t \"\" (" + user + ", line 2)\n",
       "", 0},
      {"a missing command", "LPT1 = lp -d frontdesk\n", "LPT3 = lpp -d frontdesk\n",
       "LPT1 ready: command lp -d frontdesk (" + machine + ", line 1)\n" +
           "LPT2 ready: spool file " + spool + "2.PRN (default)\n" +
           "LPT3 not ready: command lpp -d frontdesk (" + user +
           ", line 1); lpp: no such command\n" + "LPT4 ready: spool file " + spool +
           "4.PRN (default)\n",
       "", 1},
      {"a duplicate line", "LPT1 = lp -d frontdesk\n", "LPT2 = lp -d pdf\n\nLPT2 = lp -d other\n",
       "", "kelbrit: " + user + ", line 3: LPT2 is given twice, on lines 1 and 3\n", 78},
      {"an error in the machine's file", "LPT5 = lp\n", "LPT1 = lp\n", "",
       "kelbrit: " + machine + ", line 1: printer number 5 is outside 1 to 4\n", 78},
      {"printer 0 in the user's file", "LPT1 = lp\n", "LPT0 = lp\n", "",
       "kelbrit: " + user + ", line 1: printer number 0 is outside 1 to 4\n", 78},
      {"commands that are found or not", std::nullopt,
       "LPT1 = notexec\nLPT2 = " + bin + "/lp -q\nLPT3 = /no/such/send\nLPT4 = " + bin +
           "/notexec\n",
       "LPT1 not ready: command notexec (" + user + ", line 1); notexec: not executable\n" +
           "LPT2 ready: command " + bin + "/lp -q (" + user + ", line 2)\n" +
           "LPT3 not ready: command /no/such/send (" + user +
           ", line 3); /no/such/send: no such file or directory\n" + "LPT4 not ready: command " +
           bin + "/notexec (" + user + ", line 4); " + bin + "/notexec: not executable\n",
       "", 1},
      {"control characters in a command", std::nullopt, "LPT1 = lp -t \"a\x1B[2Jb\"\n",
       "LPT1 ready: command lp -t a?[2Jb (" + user + ", line 1)\n" + "LPT2 ready: spool file " +
           spool + "2.PRN (default)\n" + "LPT3 ready: spool file " + spool + "3.PRN (default)\n" +
           "LPT4 ready: spool file " + spool + "4.PRN (default)\n",
       "", 0},
  };
  for (const Configuration& c : cases) {
    SCOPED_TRACE(c.what);
    // A case without text must find no file, not that of the case before. Removing a file that
    // does not exist is no error, which the first pass relies on.
    fs::remove(machine);
    fs::remove(user);
    if (c.machineText) writeContent(machine, *c.machineText);
    if (c.userText) writeContent(user, *c.userText);
    const CommandOutput output = answer();
    EXPECT_EQ(output.out, c.out);
    EXPECT_EQ(output.err, c.err);
    EXPECT_EQ(output.status, c.status);
  }
}

TEST_F(PrinterReport, ACommandIsLookedUpAsTheSystemRunsIt) {
  PrinterCommands commands;
  commands.setCommand(1, {"sh", "-c", "cat"});
  commands.setCommand(2, {"deskprint"});
  // Placed in the working folder and not in bin, so it is found only where an empty PATH part
  // leads the search there.
  writeContent(desk + "/deskprint", "#!/bin/sh\n");
  fs::permissions(desk + "/deskprint", fs::perms(0755));
  struct Lookup {
    const char* what;
    // No value means that PATH is not set, which falls back to the system's folders; an empty text
    // means that it is set but empty, which searches the working folder. The two must stay
    // distinct.
    std::optional<std::string> path;
    int printer;
    std::optional<std::string> problem;
  };
  const std::vector<Lookup> cases = {
      {"no PATH: the system's default folders", std::nullopt, 1, std::nullopt},
      {"a PATH without it", bin, 1, "sh: no such command"},
      {"a later part of the PATH", bin + ":/no/such:/bin:/usr/bin", 1, std::nullopt},
      {"an empty part is the working folder", bin + ":", 2, std::nullopt},
      {"an empty PATH is the working folder", "", 2, std::nullopt},
      {"not in the working folder otherwise", bin, 2, "deskprint: no such command"},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printerProblem(commands, c.printer, {desk, c.path}), c.problem);
  }
}

TEST_F(PrinterReport, ASpoolFileThatCannotBeWrittenOrCreatedIsNotReady) {
  // A folder under the spool file's name: the name exists, so the answer says why it cannot be
  // written, not "cannot create".
  fs::create_directory(desk + "/LPT4.PRN");
  PrinterCommands commands;
  EXPECT_EQ(printerProblem(commands, 4, {desk, bin}), desk + "/LPT4.PRN: is a directory");
  EXPECT_EQ(printerProblem(commands, 3, {dir / "gone", bin}),
            "cannot create " + (dir / "gone") + "/LPT3.PRN: no such file or directory");

  // A folder that cannot be written: write protected for root, whom permissions do not stop.
  const std::string locked = dir / "locked";
  fs::create_directory(locked);
  TmpfsMount readOnly(locked, "64k");
  // In both branches LPT1.PRN must be written before the protection is switched on, since
  // afterwards nothing can be created there. The assertions stop the test early: without the
  // mount, the later checks would run against a writable folder.
  if (::geteuid() == 0) {
    ASSERT_TRUE(readOnly.mounted()) << readOnly.why();
    writeContent(locked + "/LPT1.PRN", "");
    ASSERT_TRUE(readOnly.writeProtect(true));
  } else {
    writeContent(locked + "/LPT1.PRN", "");
    // The file's own mode makes LPT1 unwritable, for a folder's mode does not stop writing to an
    // existing file; the folder's mode is what stops LPT2 from being created.
    fs::permissions(locked + "/LPT1.PRN", fs::perms(0444));
    fs::permissions(locked, fs::perms(0555));
  }
  const std::string why = ::geteuid() == 0 ? "read-only file system" : "permission denied";
  EXPECT_EQ(printerProblem(commands, 1, {locked, bin}), locked + "/LPT1.PRN: " + why);
  EXPECT_EQ(printerProblem(commands, 2, {locked, bin}),
            "cannot create " + locked + "/LPT2.PRN: " + why);
  // Gives the folder its write permission back, without which the file inside could not be
  // deleted.
  if (::geteuid() != 0) fs::permissions(locked, fs::perms(0755));
}

TEST(PrinterReportCommand, StandsAlone) {
  const CommandLineProgram program{"tavrik", "Usage: tavrik\n", {printersOption("tavrik")}};
  const std::vector<std::string> arguments{"--printers", "now"};
  const std::optional<CommandOutput> output = answerArguments(program, arguments);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->out, "");
  EXPECT_EQ(output->err,
            "tavrik: '--printers' stands alone, not with 'now'; see 'tavrik --help'\n");
  EXPECT_EQ(output->status, 2);
}

// The print system's lp and lpr, with a stand-in for its lpstat beside them that answers from
// files: "running" (its answer to -r), "default" (to -d), "queues/NAME" (to -p NAME; a queue
// without a file does not exist), "slow" (it then never answers). Every question is written to
// "asked", one line each.
class PrintSystemQueues : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    fs::create_directories(state + "/queues");
    for (const char* name : {"lp", "lpr"}) {
      writeContent(bin + "/" + name, "#!/bin/sh\ncat >/dev/null\n");
      fs::permissions(bin + "/" + name, fs::perms(0755));
    }
    // The script logs its arguments first, even when it then hangs. The empty loop leaves the last
    // argument in "last", which picks the answer: "-h printhost:631 -p front" ends in front and
    // prints the file queues/front. A server given with -h thus changes the log and not the
    // answer. An unknown queue writes to standard error and exits with 1.
    writeContent(bin + "/lpstat",
                 "#!/bin/sh\n"
                 "s='" +
                     state +
                     "'\n"
                     "echo \"$*\" >>\"$s/asked\"\n"
                     "[ -e \"$s/slow\" ] && exec sleep 30\n"
                     "for last; do :; done\n"
                     "case \"$last\" in\n"
                     "  -r) cat \"$s/running\" ;;\n"
                     "  -d) if [ -e \"$s/default\" ]; then echo \"system default destination: "
                     "$(cat \"$s/default\")\"; else echo 'no system default destination'; fi ;;\n"
                     "  *) if [ -e \"$s/queues/$last\" ]; then cat \"$s/queues/$last\"; else\n"
                     "       echo \"lpstat: Invalid destination name in list \\\"$last\\\".\" >&2; "
                     "exit 1; fi ;;\n"
                     "esac\n");
    fs::permissions(bin + "/lpstat", fs::perms(0755));
    writeContent(state + "/running", "scheduler is running\n");
    writeContent(state + "/queues/front",
                 "printer front is idle.  enabled since Mon Jan  4 17:24:49 2027\n");
    writeContent(state + "/queues/busy",
                 "printer busy now printing busy-7.  enabled since Mon Jan  4 17:24:49 2027\n");
    // The second line, indented by a tab, holds the reason, which the report puts in brackets:
    // "queue stopped (Out of toner)".
    writeContent(state + "/queues/paused",
                 "printer paused disabled since Mon Jan  4 17:35:10 2027 -\n\tOut of toner\n");
  }

  std::optional<std::string> problemOf(const std::vector<std::string>& words,
                                       PrinterSurroundings surroundings = {}) {
    PrinterCommands commands;
    commands.setCommand(1, words);
    surroundings.folder = dir.path();
    surroundings.path = bin;
    return printerProblem(commands, 1, surroundings);
  }

  ScratchDirectory dir;
  std::string bin = dir / "cups-bin";
  std::string state = dir / "cups-state";
};

TEST_F(PrintSystemQueues, TheQueueACommandNamesIsAskedAboutAndItsStateTold) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> problem;
  };
  // lp names its queue with -d and lpr with -P, the name attached or as the next word. A queue
  // that is printing counts as ready, as an idle one does; a disabled one does not.
  const std::vector<Case> cases = {
      {{"lp", "-d", "front"}, std::nullopt},
      {{"lp", "-dbusy", "-t", "Deal analysis"}, std::nullopt},
      {{"lp", "-d", "NOSUCHQUEUE"}, "NOSUCHQUEUE: no such queue"},
      {{"lp", "-o", "raw", "-d", "paused"}, "paused: queue stopped (Out of toner)"},
      // An option's value is not taken for the queue: "-t -d" is a title.
      {{"lp", "-t", "-d", "-d", "gone"}, "gone: no such queue"},
      {{"lpr", "-P", "gone"}, "gone: no such queue"},
      {{"lpr", "-h", "-Pfront"}, std::nullopt},  // lpr's -h (no banner) takes no value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(problemOf(c.words), c.problem);
  }
}

TEST_F(PrintSystemQueues, AServerNamedByTheCommandIsTheOneAsked) {
  EXPECT_EQ(problemOf({"lp", "-h", "/run/desk.sock", "-d", "front"}), std::nullopt);
  EXPECT_EQ(problemOf({"lpr", "-H", "printhost:631", "-P", "front"}), std::nullopt);
  // The answers alone prove little, as the script replies alike for any server. The log shows it:
  // lp's -h and lpr's -H both reach lpstat as -h, and for one command -r is asked first, then -p
  // with the queue, both of the same server.
  std::ifstream asked(state + "/asked");
  const std::string text((std::istreambuf_iterator<char>(asked)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "-h /run/desk.sock -r\n-h /run/desk.sock -p front\n"
            "-h printhost:631 -r\n-h printhost:631 -p front\n");
}

TEST_F(PrintSystemQueues, WithoutAQueueTheEnvironmentsOrTheSystemsDefaultIsAsked) {
  PrinterSurroundings lpDestination;
  lpDestination.lpDestination = "gone";
  PrinterSurroundings printer;
  printer.printer = "paused";
  EXPECT_EQ(problemOf({"lp"}, lpDestination), "gone: no such queue");
  EXPECT_EQ(problemOf({"lpr"}, printer), "paused: queue stopped (Out of toner)");
  // No file "default" exists yet, so the script answers that there is none. The last check differs
  // from this one by that file alone, so the order matters.
  EXPECT_EQ(problemOf({"lp"}), "no queue named and no default queue");
  writeContent(state + "/default", "front");
  EXPECT_EQ(problemOf({"lp"}), std::nullopt);
}

TEST_F(PrintSystemQueues, APrintSystemThatIsNotRunningOrDoesNotAnswerIsNotReady) {
  writeContent(state + "/running", "scheduler is not running\n");
  EXPECT_EQ(problemOf({"lp", "-d", "front"}), "the print system is not running");
  // The file's existence is enough to make the script sleep 30 s, far beyond the limit of 2 s,
  // before it reads "running". So the timeout is reported although that file still says "not
  // running".
  writeContent(state + "/slow", "");
  EXPECT_EQ(problemOf({"lp", "-d", "front"}), "the print system did not answer within 2 s");
}

// The same command is refused as "no such queue" when lpstat is there. Without it the check ends
// at lp being found and executable, so the printer counts as ready.
TEST_F(PrintSystemQueues, AnLpWithoutLpstatBesideItIsNotAskedAbout) {
  fs::remove(bin + "/lpstat");
  EXPECT_EQ(problemOf({"lp", "-d", "NOSUCHQUEUE"}), std::nullopt);
}

}  // namespace
}  // namespace console
