// A write that makes no progress, every attempt interrupted or refused, ends with a timeout
// within the device time limit instead of trying for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/internal/devices/system_errors.h"

namespace console::internal {
namespace {

using Clock = std::chrono::steady_clock;

extern "C" void onTimerTick(int) {}

// A timer that interrupts every blocking call of this process every millisecond.
class InterruptingTimer {
 public:
  InterruptingTimer() {
    struct sigaction action {};
    action.sa_handler = onTimerTick;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: each tick interrupts the write
    ::sigaction(SIGALRM, &action, &previous_);
    const itimerval every{{0, 1000}, {0, 1000}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~InterruptingTimer() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous_, nullptr);
  }
  InterruptingTimer(const InterruptingTimer&) = delete;
  InterruptingTimer& operator=(const InterruptingTimer&) = delete;

 private:
  struct sigaction previous_ {};
};

TEST(StalledWrite, EveryWriteInterruptedEndsWithATimeoutWithinTheLimit) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // Fill the pipe, then write to it blocking: nobody reads, so each write waits until a tick
  // interrupts it with nothing written.
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string fill(1 << 16, 'x');
  while (::write(fds[1], fill.data(), fill.size()) > 0) {
  }
  ::fcntl(fds[1], F_SETFL, 0);
  const Clock::time_point start = Clock::now();
  int error = 0;
  std::size_t done = 1;
  {
    InterruptingTimer ticks;
    error = writeAll(fds[1], "one more line\r\n", 300, done);
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(error, kTimedOut);
  EXPECT_EQ(done, 0U);
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 1300);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(StalledWrite, AWriterThatIsReadAgainGoesOnAndEndsWhole) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const std::string copy(1 << 18, 'y');
  std::size_t done = 0;
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(fds[1]);
    char buffer[4096];
    while (::read(fds[0], buffer, sizeof buffer) > 0) ::usleep(200);
    ::_exit(0);
  }
  ::close(fds[0]);
  int error = 0;
  {
    InterruptingTimer ticks;
    error = writeAll(fds[1], copy, 2000, done);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(done, copy.size());
}

}  // namespace
}  // namespace console::internal
