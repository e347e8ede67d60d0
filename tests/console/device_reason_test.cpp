// The system's binding says why a printer failed, on the row under the device message, for real
// commands and spool files; ESC then gives the copy up with nothing printed, and the fix followed
// by ENTER (the printers read again) prints the copy whole, once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"
#include "console/system_binding.h"
#include "tests/support/print_job.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

using namespace test_support;

namespace console {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr std::string_view kCopy = "Deal Analysis\r\n\f";

// A desk printing on printer 1 through the system's binding in a scratch folder, with the
// printers file that a reload reads kept in memory.
class DeviceReason : public ::testing::Test {
 protected:
  void bind(const Words& words, int commandTimeoutMs = 20000) {
    current.setCommand(1, words);
    binding =
        makeSystemBinding(dir.string(), current, kPrinterTimeoutMs, commandTimeoutMs,
                          [this](PrinterCommands& commands) -> std::optional<PrinterConfigError> {
                            if (badFile) return PrinterConfigError{"printers", 2, "broken"};
                            commands = current;
                            return std::nullopt;
                          });
    channel = std::make_unique<Channel>(console, *binding, TreatedErrors::PrinterErrors);
    installRecovery(channel->recovery());
    console.placeCursor(13, 1);
    terminal.recordWaits();
  }

  // One copy; false when it was given up.
  bool printCopy() {
    try {
      channel->open(Device::printer(1));
      channel->writeLine("Deal Analysis");
      channel->writeText("\f");
      channel->close();
    } catch (const GaveUp&) {
      return false;
    }
    return true;
  }

  std::string paper() const {
    return fs::exists(dir / "paper") ? contentOf((dir / "paper").string()) : std::string();
  }
  std::string spool() const {
    return fs::exists(dir / "LPT1.PRN") ? contentOf((dir / "LPT1.PRN").string()) : std::string();
  }
  std::string reasonRowAt(std::size_t wait) const {
    return trimmedRow(terminal.framesAtWaits().at(wait), 14);
  }
  std::string printJob() { return writeExecutable((dir / "print-job").string(), printJobScript()); }

  void startWith(const struct Failure& failure);

  // A fresh folder for the next case.
  void freshFolder() {
    channel.reset();
    binding.reset();
    scratch = std::make_unique<ScratchDirectory>();
    dir = scratch->path();
  }

  std::unique_ptr<ScratchDirectory> scratch = std::make_unique<ScratchDirectory>();
  fs::path dir = scratch->path();
  ScriptedTerminal terminal;
  Console console{terminal};
  PrinterCommands current;
  bool badFile = false;
  std::unique_ptr<DeviceBinding> binding;
  std::unique_ptr<Channel> channel;
};

struct Failure {
  const char* name;
  std::function<Words(const fs::path&)> command;  // nothing: the spool file
  std::function<void(const fs::path&)> breakIt;   // before the copy
  std::function<void(const fs::path&)> mend;      // while the message waits
  std::string reason;
};

// A lock on LPT1.PRN held by "another desk" (a descriptor of this test process, released by
// `mend`).
int otherDesk = -1;

const std::vector<Failure>& failures() {
  static const std::vector<Failure> table = {
      {"a missing command",
       [](const fs::path&) {
         return Words{"lpp", "-d", "frontdesk"};
       },
       {},
       {},
       "lpp: no such command"},
      {"a command that says why on standard error and fails",
       [](const fs::path& dir) {
         return Words{writeExecutable((dir / "refuses").string(),
                                      "#!/bin/sh\ncat >/dev/null\n"
                                      "echo 'lp: The printer or class does not exist.' >&2\n"
                                      "exit 1\n")};
       },
       {},
       {},
       "lp: The printer or class does not exist."},
      {"a command killed by a signal",
       [](const fs::path&) {
         return Words{"sh", "-c", "cat >/dev/null; kill -9 $$"};
       },
       {},
       {},
       "sh: ended by signal 9"},
      {"a command that reads part of the copy and ends well",
       [](const fs::path&) {
         return Words{"dd", "bs=5", "count=1", "status=none", "of=/dev/null"};
       },
       {},
       {},
       "dd: took 5 of 16 bytes of the copy"},
      {"a command that reads nothing and ends well",
       [](const fs::path&) { return Words{"true"}; },
       {},
       {},
       "true: took 0 of 16 bytes of the copy"},
      {"a command that never reads",
       [](const fs::path&) {
         return Words{"sleep", "30"};
       },
       {},
       {},
       "sleep: did not end within 500 ms"},
      {"a spool name that is a folder",
       {},
       [](const fs::path& dir) { fs::create_directory(dir / "LPT1.PRN"); },
       [](const fs::path& dir) { fs::remove(dir / "LPT1.PRN"); },
       "LPT1.PRN: is a folder"},
      {"a spool that another desk prints on",
       {},
       [](const fs::path& dir) {
         otherDesk = ::open((dir / "LPT1.PRN").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
         ASSERT_EQ(::flock(otherDesk, LOCK_EX | LOCK_NB), 0);
       },
       [](const fs::path&) {
         ::close(otherDesk);
         otherDesk = -1;
       },
       "another desk is printing on LPT1"},
  };
  return table;
}

// A fresh folder, printer 1 bound as `failure` says (a command limited to half a second) and
// broken.
void DeviceReason::startWith(const Failure& failure) {
  freshFolder();
  bind(failure.command ? failure.command(dir) : Words{}, 500);
  if (failure.breakIt) failure.breakIt(dir);
}

TEST_F(DeviceReason, EachFailureShowsItsReasonAndEscGivesTheCopyUpWithNothingPrinted) {
  for (const Failure& failure : failures()) {
    SCOPED_TRACE(failure.name);
    startWith(failure);
    const std::size_t before = terminal.framesAtWaits().size();
    terminal.press(keys::kEscape);
    EXPECT_FALSE(printCopy());
    ASSERT_EQ(terminal.framesAtWaits().size(), before + 1);
    EXPECT_EQ(trimmedRow(terminal.framesAtWaits()[before], 13),
              "DEVICE NOT READY. FIX AND PRESS ENTER.");
    // A reason that ends a sentence of its own (the print system's) gets no second period.
    const std::string joint = failure.reason.ends_with('.') ? " " : ". ";
    EXPECT_EQ(reasonRowAt(before), failure.reason + joint + "ESC gives up this copy");
    EXPECT_FALSE(channel->isOpen());
    EXPECT_EQ(paper(), "");
    if (fs::is_regular_file(dir / "LPT1.PRN")) {
      EXPECT_EQ(spool(), "");
    }
    if (failure.mend) failure.mend(dir);
  }
}

TEST_F(DeviceReason, EachFailureFixedWhileTheMessageWaitsPrintsTheCopyWholeOnceAtEnter) {
  for (const Failure& failure : failures()) {
    SCOPED_TRACE(failure.name);
    startWith(failure);
    const bool command = static_cast<bool>(failure.command);
    terminal.beforeKey = [&] {
      if (command) current.setCommand(1, {printJob(), dir.string()});
      if (failure.mend) failure.mend(dir);
    };
    const std::size_t before = terminal.framesAtWaits().size();
    terminal.type("\r");
    EXPECT_TRUE(printCopy());
    terminal.beforeKey = nullptr;
    EXPECT_EQ(terminal.framesAtWaits().size(), before + 1);
    if (command) {
      EXPECT_EQ(paper(), kCopy);
      EXPECT_EQ(contentOf((dir / "runs").string()), "run\n");
    } else {
      EXPECT_EQ(spool(), kCopy);
    }
  }
}

TEST_F(DeviceReason, APrintersFileFixedWhileTheMessageWaitsIsUsedAtEnter) {
  // The command's name corrected in the file.
  bind({"lpp"});
  terminal.beforeKey = [&] { current.setCommand(1, {printJob(), dir.string()}); };
  terminal.type("\r");
  EXPECT_TRUE(printCopy());
  EXPECT_EQ(paper(), kCopy);
  EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));

  // The printer's line removed: the copy goes to the spool file.
  fs::remove(dir / "paper");
  bind({"lpp"});
  terminal.beforeKey = [&] { current.setCommand(1, {}); };
  terminal.type("\r");
  EXPECT_TRUE(printCopy());
  EXPECT_EQ(spool(), kCopy);
  EXPECT_FALSE(fs::exists(dir / "paper"));
}

TEST_F(DeviceReason, AFileThatCannotBeUsedAtEnterKeepsTheMessageWithItsErrorAndTheProgramGoesOn) {
  bind({"lpp"});
  int keys = 0;
  terminal.beforeKey = [&] {
    // The first ENTER finds the file broken; it is then fixed, and the second ENTER prints.
    badFile = keys == 0;
    if (keys == 1) current.setCommand(1, {printJob(), dir.string()});
    ++keys;
  };
  terminal.type("\r\r");
  EXPECT_TRUE(printCopy());
  ASSERT_EQ(terminal.framesAtWaits().size(), 2U);
  EXPECT_EQ(reasonRowAt(0), "lpp: no such command. ESC gives up this copy");
  EXPECT_EQ(trimmedRow(terminal.framesAtWaits()[1], 13), "DEVICE NOT READY. FIX AND PRESS ENTER.");
  EXPECT_EQ(trimmedRow(terminal.framesAtWaits()[1], 14),
            "printers, line 2: broken. ESC gives up this copy");
  EXPECT_EQ(paper(), kCopy);
}

}  // namespace
}  // namespace console
