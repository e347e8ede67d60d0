// Printers that are print commands: each copy is handed whole to one run of the command when the
// copy is closed, and a command that cannot be started, fails, is killed or never ends is
// recovered like a printer that is not ready, the copy handed again whole and never twice.
//
// The commands are small shell scripts the tests write (support/print_job.h).
#include "console/internal/devices/print_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/system_binding.h"
#include "tests/support/descriptor_listing.h"
#include "tests/support/error_printing.h"
#include "tests/support/print_command_error.h"
#include "tests/support/print_job.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

using namespace console::internal;

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr std::string_view kNotReady = "DEVICE NOT READY. FIX AND PRESS ENTER.";

// One copy of a small report, and the bytes it is on paper.
void writeCopy(Channel& channel) {
  channel.writeLine("Deal Analysis");
  channel.tabTo(10);
  channel.writeText("$21500.00");
  channel.writeLine();
  channel.writeText("\f");
}
constexpr std::string_view kCopy = "Deal Analysis\r\n         $21500.00\r\n\f";

class PrintCommandTest : public ::testing::Test {
 protected:
  // Printer `printer` hands its copies to `words`; the others are spool files in the folder.
  void bind(int printer, const Words& words,
            TreatedErrors treated = TreatedErrors::DeviceAndDiskErrors,
            int commandTimeoutMs = 20000) {
    PrinterCommands commands;
    commands.setCommand(printer, words);
    channel.reset();
    binding = makeSystemBinding(dir.string(), commands, kPrinterTimeoutMs, commandTimeoutMs);
    channel = std::make_unique<Channel>(console, *binding, treated);
    installRecovery(channel->recovery());
    console.placeCursor(13, 1);
    keys.recordEnters();
    firstEnter_ = keys.framesAtEnters().size();
  }

  // Row 13, where the recovery asks, when the `n`-th ENTER (from 0) since the last bind answered
  // it; once answered, the row shows again what it covered.
  std::string askedAt(std::size_t n) const {
    const std::vector<Frame>& frames = keys.framesAtEnters();
    const std::size_t i = firstEnter_ + n;
    return i < frames.size() ? rowText(frames[i], 13, 1, 38) : "(no such answer)";
  }

  // An executable script `name` in the folder.
  std::string script(const std::string& name, const std::string& body) {
    return writeExecutable(dir / name, body);
  }

  std::string paper() const { return contentOf(dir / "paper"); }
  std::string runs() const { return contentOf(dir / "runs"); }

  ScratchDirectory dir;
  ScriptedTerminal keys;
  ScriptedTerminal& terminal{keys};
  Console console{terminal};
  std::unique_ptr<DeviceBinding> binding;
  std::unique_ptr<Channel> channel;
  std::size_t firstEnter_ = 0;
};

TEST_F(PrintCommandTest, EachCopyIsOneRunOfTheCommandWithTheWholeCopy) {
  const std::string printJob = script("print-job", printJobScript());
  bind(2, {printJob, dir.string()});

  channel->open(Device::printer(2));
  writeCopy(*channel);
  EXPECT_FALSE(fs::exists(dir / "runs"));  // nothing is handed before the copy ends
  channel->close();
  EXPECT_EQ(runs(), "run\n");
  EXPECT_EQ(paper(), kCopy);

  channel->open(Device::printer(2));
  writeCopy(*channel);
  channel->close();
  EXPECT_EQ(runs(), "run\nrun\n");
  EXPECT_EQ(paper(), std::string(kCopy) + std::string(kCopy));
  EXPECT_FALSE(fs::exists(dir / "LPT2.PRN"));
  EXPECT_EQ(rowText(console, 13), std::string(80, ' '));  // no message
}

TEST_F(PrintCommandTest, APrinterWithoutACommandKeepsItsSpoolFile) {
  const std::string printJob = script("print-job", printJobScript());
  bind(2, {printJob, dir.string()});
  writeContent(dir / "LPT1.PRN", "earlier\r\n");

  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();

  EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "earlier\r\nDeal Analysis\r\n         $21500.00\r\n\f");
  EXPECT_FALSE(fs::exists(dir / "runs"));
}

TEST_F(PrintCommandTest, TheCommandGetsItsWordsAsTheyAreThePipeAndNoTerminal) {
  // Blanks and shell characters reach the command as they are: no shell runs in between.
  const std::string show =
      script("show",
             "#!/bin/sh\n"
             "out=\"$1/shown\"\n"
             "o1=$(readlink /proc/$$/fd/1); o2=$(readlink /proc/$$/fd/2 | cut -c1-5)\n"
             "i=$(readlink /proc/$$/fd/0 | cut -c1-5)\n"
             "printf '%s|' \"$#\" \"$2\" \"$3\" \"$o1\" \"$o2\" \"$i\" > \"$out\"\n"
             "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo own-session >> \"$out\"\n"
             "echo noise; echo noise >&2\n"
             "cat > /dev/null\n");
  bind(1, {show, dir.string(), "Deal analysis", "$HOME;`rm -rf x`|*"});

  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();

  EXPECT_EQ(contentOf(dir / "shown"),
            "3|Deal analysis|$HOME;`rm -rf x`|*|/dev/null|pipe:|pipe:|own-session\n");
}

struct FirstRunFailure {
  const char* what;
  std::string failure;  // shell lines that end the first run
};

TEST_F(PrintCommandTest, AFirstRunThatFailsIsRecoveredAndEnterHandsTheWholeCopyOnce) {
  const std::vector<FirstRunFailure> cases = {
      {"a failing status after reading the copy", "cat > /dev/null; exit 3"},
      {"a failing status without reading", "exit 1"},
      {"killed after reading part", "head -c 5 > /dev/null; kill -KILL $$"},
      {"killed by SIGTERM", "kill -TERM $$"},
  };
  for (const FirstRunFailure& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "paper");
    fs::remove(dir / "runs");
    fs::remove(dir / "failed");
    const std::string printJob = script(
        "print-job",
        printJobScript("if [ ! -e \"$1/failed\" ]; then : > \"$1/failed\"; " + c.failure + "; fi"));
    bind(3, {printJob, dir.string()});
    keys.type("\r");

    channel->open(Device::printer(3));
    writeCopy(*channel);
    channel->close();

    EXPECT_EQ(askedAt(0), kNotReady);
    EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
    EXPECT_EQ(runs(), "run\nrun\n");
    EXPECT_EQ(paper(), kCopy);
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

TEST_F(PrintCommandTest, TavriksAndOlvennasRecoveryTreatsAFailingCommandToo) {
  const std::string printJob = script(
      "print-job", printJobScript("if [ ! -e \"$1/failed\" ]; then : > \"$1/failed\"; exit 2; fi"));
  bind(1, {printJob, dir.string()}, TreatedErrors::PrinterErrors);
  keys.type("\r");

  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();

  EXPECT_EQ(askedAt(0), kNotReady);
  EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
  EXPECT_EQ(paper(), kCopy);
}

TEST_F(PrintCommandTest, EveryFailedRunAsksAgainUntilTheCommandPrints) {
  // Fails twice, then prints: two messages at one place, three runs, the copy once.
  const std::string printJob =
      script("print-job", printJobScript("[ \"$(wc -l < \"$1/runs\")\" -lt 3 ] && exit 1"));
  bind(1, {printJob, dir.string()});
  keys.type("\r\r");

  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();

  EXPECT_EQ(askedAt(0), kNotReady);
  EXPECT_EQ(askedAt(1), kNotReady);
  EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
  EXPECT_EQ(runs(), "run\nrun\nrun\n");
  EXPECT_EQ(paper(), kCopy);
}

struct MissingCommand {
  const char* what;
  std::function<void(const std::string& path, const std::string& body)> breakIt;
};

TEST_F(PrintCommandTest, ACommandThatCannotBeStartedIsNotReadyUntilItIsThereAndNothingIsLost) {
  const std::vector<MissingCommand> cases = {
      {"not there", [](const std::string&, const std::string&) {}},
      {"not executable",
       [](const std::string& path, const std::string& body) { writeContent(path, body); }},
  };
  for (const MissingCommand& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "bin");
    fs::remove(dir / "paper");
    fs::remove(dir / "runs");
    fs::create_directory(dir / "bin");
    const std::string path = dir / "bin/print-job";
    const std::string body = printJobScript();
    c.breakIt(path, body);
    bind(4, {path, dir.string()});
    // The first ENTER finds it still missing; before the second the user has installed it.
    keys.type("\r\r");
    int waits = 0;
    terminal.beforeKey = [&] {
      if (++waits == 2) script("bin/print-job", body);
    };

    channel->open(Device::printer(4));
    writeCopy(*channel);
    channel->close();
    terminal.beforeKey = nullptr;

    EXPECT_EQ(askedAt(0), kNotReady);
    EXPECT_EQ(askedAt(1), kNotReady);
    EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
    EXPECT_EQ(runs(), "run\n");
    EXPECT_EQ(paper(), kCopy);
    EXPECT_EQ(keys.keysLeft(), 0U);
  }
}

TEST_F(PrintCommandTest, ACommandLookedUpInThePathRunsLikeAnyOther) {
  script("print-job", printJobScript());
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  bind(1, {"print-job", dir.string()});
  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(paper(), kCopy);
}

// Whether the process has ended: it is no longer there, or it is a zombie waiting to be reaped.
bool processIsGone(const std::string& pidText) {
  const std::string stat = contentOf("/proc/" + std::to_string(std::stol(pidText)) + "/stat");
  const std::size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

struct HangingRun {
  const char* what;
  std::size_t copyBytes;  // more than a pipe holds: the command is stopped while it is fed
};

TEST_F(PrintCommandTest, ACommandThatNeverEndsIsStoppedAndTheCopyHandedAgain) {
  const std::vector<HangingRun> cases = {{"after it was handed the copy", 0},
                                         {"while it is fed", 300000}};
  for (const HangingRun& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "paper");
    fs::remove(dir / "runs");
    fs::remove(dir / "failed");
    // The first run starts a sleeper in its session and waits for it, reading nothing.
    const std::string printJob = script(
        "print-job",
        printJobScript("if [ ! -e \"$1/failed\" ]; then : > \"$1/failed\"; echo $$ > \"$1/hung\"; "
                       "sleep 60 & echo $! > \"$1/sleeper\"; wait; fi"));
    bind(1, {printJob, dir.string()}, TreatedErrors::DeviceAndDiskErrors, 300);
    keys.type("\r");
    const std::string filler(c.copyBytes, 'x');

    channel->open(Device::printer(1));
    channel->writeText(filler);
    writeCopy(*channel);
    channel->close();

    EXPECT_EQ(askedAt(0), kNotReady);
    EXPECT_EQ(rowText(console, 13), std::string(80, ' '));
    EXPECT_EQ(runs(), "run\nrun\n");
    EXPECT_EQ(paper(), filler + std::string(kCopy));
    EXPECT_TRUE(processIsGone(contentOf(dir / "hung")));
    EXPECT_TRUE(processIsGone(contentOf(dir / "sleeper")));
  }
}

TEST_F(PrintCommandTest, ACopyCutOffByTheEndOfTheProgramPrintsNothing) {
  const std::string printJob = script("print-job", printJobScript());
  bind(1, {printJob, dir.string()});
  channel->open(Device::printer(1));
  channel->writeLine("Deal Analysis");
  channel.reset();  // the program ends (a break, a fatal error) with the copy open
  EXPECT_FALSE(fs::exists(dir / "runs"));
  EXPECT_FALSE(fs::exists(dir / "paper"));
}

TEST_F(PrintCommandTest, ReopeningWhileACopyIsOpenEndsThatCopyFirst) {
  const std::string printJob = script("print-job", printJobScript());
  bind(1, {printJob, dir.string()});
  channel->open(Device::printer(1));
  channel->writeLine("first");
  channel->open(Device::printer(1));
  channel->writeLine("second");
  channel->close();
  EXPECT_EQ(runs(), "run\nrun\n");
  EXPECT_EQ(paper(), "first\r\nsecond\r\n");
}

// The descriptors of this process that a program it starts would inherit (those not closed on
// exec), past the standard three: what the test itself was started with, not the console's.
std::set<int> inheritedByAnyChild() {
  std::set<int> fds;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = ::fcntl(fd, F_GETFD);
    if (fd > 2 && flags >= 0 && (flags & FD_CLOEXEC) == 0) fds.insert(fd);
  }
  return fds;
}

// What may be under way in this program when a print command starts: a save, a retrieval, a
// copy on another printer, each through a binding of its own.
struct UnderWay {
  const char* what;
  bool save;
  bool retrieval;
  bool spool;
};

// A print command started while the console holds files of its own, a data file being saved or
// read, a spool file and its lock, the other end of the command's pipes, inherits none of them:
// only its copy's pipe, /dev/null and the pipe of its errors (and what the test itself was started
// with).
TEST_F(PrintCommandTest, ACommandStartedDuringASaveOrAPrintInheritsNothingButItsPipes) {
  const UnderWay cases[] = {
      {"nothing else", false, false, false},
      {"a save", true, false, false},
      {"a retrieval", false, true, false},
      {"a copy on a spool printer", false, false, true},
      {"a save, a retrieval and a copy on a spool printer", true, true, true},
  };
  writeContent(dir / "DEAL08", "\"Ann\"\r\n1500\r\n");
  const std::set<int> inherited = inheritedByAnyChild();
  for (const UnderWay& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "fds");
    const auto saving = makeSystemBinding(dir.string());
    const auto reading = makeSystemBinding(dir.string());
    const auto spooling = makeSystemBinding(dir.string());
    if (c.save) {
      ASSERT_EQ(saving->openFile("DEAL07", DeviceBinding::FileMode::Write), ErrorNumber::None);
      ASSERT_EQ(saving->writeFile("\"Ann\"\r\n"), ErrorNumber::None);
    }
    if (c.retrieval) {
      ASSERT_EQ(reading->openFile("DEAL08", DeviceBinding::FileMode::Read), ErrorNumber::None);
      std::string line;
      ASSERT_EQ(reading->readFileLine(line), ErrorNumber::None);
    }
    std::size_t taken = 0;
    if (c.spool) {
      ASSERT_EQ(spooling->openPrinter(1), ErrorNumber::None);
      ASSERT_EQ(spooling->writePrinter("Deal Analysis\r\n", taken), ErrorNumber::None);
    }
    // The command lists its own descriptors, then takes its copy.
    bind(2, {"/bin/sh", "-c", kListDescriptors, "list-descriptors", dir / "fds"});
    channel->open(Device::printer(2));
    writeCopy(*channel);
    channel->close();
    const std::map<int, std::string> fds = listedDescriptors(contentOf(dir / "fds"));
    ASSERT_TRUE(fds.contains(0) && fds.contains(1) && fds.contains(2)) << contentOf(dir / "fds");
    EXPECT_TRUE(fds.at(0).starts_with("pipe:")) << fds.at(0);
    EXPECT_EQ(fds.at(1), dir / "fds");  // the listing's own output, in place of /dev/null
    EXPECT_TRUE(fds.at(2).starts_with("pipe:")) << fds.at(2);
    for (const auto& [fd, target] : fds) {
      EXPECT_TRUE(fd <= 2 || inherited.contains(fd)) << "inherited " << fd << " -> " << target;
    }
    if (c.save) {
      EXPECT_EQ(saving->closeFile(), ErrorNumber::None);
    }
    if (c.retrieval) {
      EXPECT_EQ(reading->closeFile(), ErrorNumber::None);
    }
    if (c.spool) spooling->closePrinter();
  }
  EXPECT_EQ(contentOf(dir / "DEAL07"), "\"Ann\"\r\n");
  EXPECT_EQ(contentOf(dir / "LPT1.PRN"), "Deal Analysis\r\nDeal Analysis\r\n");
}

TEST(RunPrintCommand, ItsOutcomeIsAPrinterErrorNumberWithTheReasonInWords) {
  struct Outcome {
    Words words;
    ErrorNumber error;
    std::string reason;
  };
  const std::vector<Outcome> cases = {
      {{"cat"}, ErrorNumber::None, ""},
      // A command that ends without reading the whole copy did not print it.
      {{"true"}, ErrorNumber::DeviceFault, "true: took 0 of 16 bytes of the copy"},
      {{"dd", "bs=5", "count=1", "status=none"},
       ErrorNumber::DeviceFault,
       "dd: took 5 of 16 bytes of the copy"},
      {{"false"}, ErrorNumber::DeviceFault, "false: ended with status 1"},
      {{"sh", "-c", "exit 7"}, ErrorNumber::DeviceFault, "sh: ended with status 7"},
      // Its own first line on standard error says why, whatever follows.
      {{"sh", "-c",
        "cat >/dev/null; printf 'lp: desk is not accepting jobs\r\nmore\n' >&2; exit 1"},
       ErrorNumber::DeviceFault,
       "lp: desk is not accepting jobs"},
      {{"sh", "-c", "kill -KILL $$"}, ErrorNumber::DeviceFault, "sh: ended by signal 9"},
      {{"/nonexistent/print-job"},
       ErrorNumber::DeviceTimeout,
       "/nonexistent/print-job: no such command"},
      {{"no-such-print-command-anywhere"},
       ErrorNumber::DeviceTimeout,
       "no-such-print-command-anywhere: no such command"},
      {{""}, ErrorNumber::DeviceTimeout, "the print command has no name"},
      {{}, ErrorNumber::DeviceTimeout, "the print command has no name"},
      {{"sleep", "30"}, ErrorNumber::DeviceTimeout, "sleep: did not end within 300 ms"},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
    const PrintOutcome outcome = runPrintCommandTelling(c.words, "Deal Analysis\r\n\f", 300);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(runPrintCommand(c.words, "Deal Analysis\r\n\f", 300), c.error);
  }
}

TEST(RunPrintCommand, AReaderThatTakesNothingForTheLimitIsStoppedWithItsReason) {
  // More than a pipe holds, to a command that never reads.
  const std::string copy(1 << 20, 'x');
  const PrintOutcome outcome = runPrintCommandTelling({"sleep", "30"}, copy, 300);
  EXPECT_EQ(outcome.error, ErrorNumber::DeviceTimeout);
  EXPECT_EQ(outcome.reason, "sleep: took nothing for 300 ms");
  // A reader that stops half way and ends well has not printed the copy.
  const PrintOutcome half = runPrintCommandTelling(
      {"dd", "bs=4096", "count=1", "status=none", "of=/dev/null"}, copy, 3000);
  EXPECT_EQ(half.error, ErrorNumber::DeviceFault);
  EXPECT_EQ(half.reason.rfind("dd: took ", 0), 0U) << half.reason;
  EXPECT_NE(half.reason.find(" of 1048576 bytes of the copy"), std::string::npos) << half.reason;
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// A command that ends at once and leaves a child in the background to read the copy (as a
// wrapper ending in "lp ... &" does): the copy is judged by whether it was taken.
TEST_F(PrintCommandTest, ACopyReadByWhatTheCommandLeftInTheBackgroundPrintsOnce) {
  const std::string printJob =
      script("print-job",
             "#!/bin/sh\nexec 3<&0\n( sleep 1; cat <&3 >> \"$1/paper\"; echo run >> \"$1/runs\" ) "
             "&\nexit 0\n");
  bind(1, {printJob, dir.string()}, TreatedErrors::DeviceAndDiskErrors, 5000);
  keys.type("\r");  // were the copy refused, ENTER would hand it a second time
  channel->open(Device::printer(1));
  writeCopy(*channel);
  channel->close();
  for (int waited = 0; waited < 500 && runs().empty(); ++waited) ::usleep(10000);
  EXPECT_EQ(askedAt(0), "(no such answer)");
  EXPECT_EQ(paper(), kCopy);
  EXPECT_EQ(runs(), "run\n");
}

TEST(RunPrintCommand, ABackgroundReaderIsGivenTheCopyWithinTheLimit) {
  const std::string copy = "Deal Analysis\r\n\f";
  struct Case {
    const char* what;
    std::string script;
    ErrorNumber error;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"reads it all later", "exec 3<&0; ( sleep 0.5; cat <&3 >/dev/null ) & exit 0",
       ErrorNumber::None, ""},
      {"holds it and reads nothing", "exec 3<&0; ( sleep 30 ) <&3 & exit 0",
       ErrorNumber::DeviceFault, "sh: took 0 of 16 bytes of the copy"},
      {"reads it all, the command fails", "exec 3<&0; ( cat <&3 >/dev/null ) & exit 3",
       ErrorNumber::DeviceFault, "sh: ended with status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrintOutcome outcome = runPrintCommandTelling({"sh", "-c", c.script}, copy, 1500);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

}  // namespace
}  // namespace console
