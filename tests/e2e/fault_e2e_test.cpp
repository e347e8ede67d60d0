// The built programs under faults while a question waits: SIGTERM, SIGHUP, SIGINT and a hang-up
// (the terminal's master side closed). Each program ends promptly and without spinning, and,
// where the terminal survives, gives it back in cooked mode with the main screen and the cursor.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <ostream>
#include <string>

#include "tests/e2e/program_run.h"
#include "tests/pty/pty_session.h"

namespace e2e {
namespace {

// Ending is prompt: well within this, however slow the build.
constexpr int kEndDeadlineMs = 1500;
// While a question waits and after a fault, a program uses next to no CPU time.
constexpr long kIdleCpuMs = 100;
constexpr long kEndingCpuMs = 300;

// Where the program waits when the fault comes: at its first question (a typed line) or at the
// program's key question.
struct Waiting {
  const char* name;
  const char* shown;  // nothing: the first question
};

struct Fault {
  const char* name;
  int signo;  // 0: the terminal's master side is closed instead
  int status;
};

const Waiting kWaitingIn[] = {
    {"FirstQuestion", nullptr},
    {"KeyQuestion", "key"},
};

const Fault kFaults[] = {
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 128 + SIGHUP},
    {"SIGINT", SIGINT, 128 + SIGINT},
    {"HangUp", 0, 129},
};

void PrintTo(const Waiting& waiting, std::ostream* out) { *out << waiting.name; }
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

long childrenCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000L + t.tv_usec / 1000L; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class FaultWhileWaiting
    : public ::testing::TestWithParam<std::tuple<BuiltProgram, Waiting, Fault>> {};

TEST_P(FaultWhileWaiting, EndsPromptlyWithoutSpinningAndGivesTheTerminalBack) {
  const auto& [program, waiting, fault] = GetParam();
  if (!isBuilt(program)) GTEST_SKIP() << program.path << " is not built";
  ScratchDirectory scratch;
  const long cpuBefore = childrenCpuMs();
  PtySession session(program.path, 25, 80);
  passBanner(session, program);
  if (waiting.shown != nullptr) {
    session.send(program.keysToKeyQuestion);
    ASSERT_TRUE(session.waitForText(program.keyQuestion)) << session.screenText();
  }

  // Waiting for the user costs nothing.
  const long idleStart = cpuTicks(session.pid());
  session.pump(400);
  const long idleEnd = cpuTicks(session.pid());
  ASSERT_GE(idleStart, 0);
  EXPECT_LE((idleEnd - idleStart) * 1000 / ticksPerSecond(), kIdleCpuMs)
      << "CPU used while waiting";

  if (fault.signo != 0) {
    session.signal(fault.signo);
  } else {
    session.closeMaster();
  }
  const std::optional<int> status = session.waitExit(kEndDeadlineMs);
  ASSERT_TRUE(status.has_value()) << program.name << " still runs " << kEndDeadlineMs
                                  << " ms after " << fault.name << "\n"
                                  << session.screenText();
  const long cpuAfterFault = childrenCpuMs() - cpuBefore - idleEnd * 1000 / ticksPerSecond();
  EXPECT_LE(cpuAfterFault, kEndingCpuMs) << "CPU used while ending";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), fault.status);
  EXPECT_FALSE(showsRuntimeReport(session.output())) << session.output();
  if (fault.signo != 0) expectTerminalGivenBack(session);
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultWhileWaiting,
                         ::testing::Combine(::testing::ValuesIn(suitePrograms()),
                                            ::testing::ValuesIn(kWaitingIn),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& instance) {
                           return std::get<0>(instance.param).name + "_" +
                                  std::get<1>(instance.param).name + "_" +
                                  std::get<2>(instance.param).name;
                         });

}  // namespace
}  // namespace e2e
