// The suite's own writes: a reader gone or a file-size limit passed is an error the write
// reports, never a signal that ends the process; and an owned descriptor is closed once.
#include "console/internal/devices/system_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/open_file.h"

namespace console::internal {
namespace {

// Runs the write, read, signal and ownership helpers against real pipes, temporary files and
// signals. Tests that lower a limit or risk a deadly signal do so through inChild, whose body
// returns a small number naming the check that failed, or 0 or another agreed status, for the
// parent to compare. The state of signals and descriptors is asked of the kernel, not of the
// classes under test. writeAll and readUpTo return 0 or an error number, and writeAll can also
// report how many bytes were taken.
bool isPending(int signo) {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, signo) == 1;
}

// The kernel reuses freed numbers, so the answer is about the old descriptor only if nothing was
// opened since it was closed.
bool isOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Runs `body` in a child with the default action for every write signal; the child's exit
// status is `body`'s result, or 100 + the signal that ended it.
template <typename Body>
int inChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // An ignored signal stays ignored across fork, which would hide a signal that the write let
    // through.
    for (int signo : kWriteSignals) ::signal(signo, SIG_DFL);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // SIGPIPE is 13 and gives 113, well clear of the small numbers the bodies return.
  if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SystemIo, AWriteToAPipeWithoutReaderReportsEpipeAndTheProcessGoesOn) {
  const int result = inChild([] {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 1;
    ::close(fds[0]);
    // Starts at 7 so that a 0 afterwards proves writeAll set it.
    std::size_t done = 7;
    const int error = writeAll(fds[1], "lost\n", 500, done);
    if (error != EPIPE) return 2;
    if (done != 0) return 3;
    if (isPending(SIGPIPE)) return 4;  // the signal the write raised is taken back
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST(SystemIo, AWritePastTheFileSizeLimitReportsEfbigAndTheProcessGoesOn) {
  char path[] = "/tmp/system_io_test.XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const int result = inChild([fd] {
    // Of the ten bytes the first four fit; the next write fails and raises SIGXFSZ, so done is 4.
    // The limit is set in the child because an ordinary process cannot raise a lowered hard limit
    // again.
    const rlimit limit{4, 4};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    std::size_t done = 0;
    const int error = writeAll(fd, "0123456789", 500, done);
    if (error != EFBIG) return 2;
    if (done != 4) return 3;
    if (isPending(SIGXFSZ)) return 4;
    return 0;
  });
  ::close(fd);
  ::unlink(path);
  EXPECT_EQ(result, 0);
}

TEST(SystemIo, AWriteSignalPendingBeforeTheGuardStaysPendingAfterIt) {
  const int result = inChild([] {
    // The signal is blocked before it is raised, so it waits instead of ending the child. The
    // guard must not take it for one raised by a write of its own.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    { WriteSignalGuard guard; }
    if (!isPending(SIGPIPE)) return 2;
    // Unblocked, the pending signal ends the child in its default form.
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    // Reached only if the pending signal was lost.
    return 3;
  });
  EXPECT_EQ(result, 100 + SIGPIPE);
}

TEST(SystemIo, TheGuardGivesBackTheSignalMaskItFound) {
  // With a null new set, sigprocmask only reads the current mask.
  sigset_t before;
  ::sigprocmask(SIG_SETMASK, nullptr, &before);
  sigset_t during;
  {
    WriteSignalGuard guard;
    ::sigprocmask(SIG_SETMASK, nullptr, &during);
  }
  sigset_t after;
  ::sigprocmask(SIG_SETMASK, nullptr, &after);
  for (int signo : kWriteSignals) {
    EXPECT_EQ(sigismember(&during, signo), 1) << signo;
    // Compared with the mask from before, not with 0, since the test runner may have a signal
    // blocked already.
    EXPECT_EQ(sigismember(&after, signo), sigismember(&before, signo)) << signo;
  }
}

// Without a time limit a full pipe that does not block fails at once with what it took; with
// one it is waited for and then given up as timed out.
TEST(SystemIo, AFullPipeThatDoesNotBlockFailsAtOnceWithoutATimeLimit) {
  // kNoWait gives up with the plain errno, while 0 is a time limit that has already run out. The
  // 200 ms case must wait its full time and has a second to spare for a busy machine.
  const struct {
    int timeoutMs;
    int error;
    long long leastMs;
    long long mostMs;
  } cases[] = {{kNoWait, EAGAIN, 0, 100}, {0, kTimedOut, 0, 100}, {200, kTimedOut, 200, 1200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeoutMs);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    const OpenFile readEnd(fds[0]);
    const OpenFile writeEnd(fds[1]);
    const std::string fill(1 << 16, 'x');
    // Writes until the pipe refuses more, whatever its capacity is.
    while (::write(writeEnd.fd(), fill.data(), fill.size()) > 0) {
    }
    ASSERT_EQ(::read(readEnd.fd(), std::string(10, ' ').data(), 10), 10);  // room for 10 bytes
    const auto start = std::chrono::steady_clock::now();
    std::size_t done = 0;
    EXPECT_EQ(writeAll(writeEnd.fd(), std::string(5000, 'y'), c.timeoutMs, done), c.error);
    const long long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    // An upper bound only: Linux hands out pipe room in whole pages, so ten bytes read need not
    // make room for any.
    EXPECT_LE(done, 10U);
    EXPECT_GE(took, c.leastMs);
    EXPECT_LT(took, c.mostMs);
  }
}

TEST(SystemIo, AWholeWriteToAPipeArrivesWhole) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  EXPECT_EQ(writeAll(fds[1], "a line\n", 500), 0);
  ::close(fds[1]);
  char buffer[32] = {};
  EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "a line\n");
  ::close(fds[0]);
}

TEST(SystemIo, ABoundedReadStopsAtTheBoundOrAtTheEndAndKeepsWhatWasThere) {
  struct Case {
    std::size_t fileBytes;
    std::size_t most;
    std::size_t expectedRead;
  };
  // The expected count is the smaller of the other two. The pairs lie on and one byte either side
  // of the bound, as 11 bytes with a bound of 10 give 10, and 12288 with 12289 give 12288.
  const Case cases[] = {
      {0, 10, 0},         {5, 10, 5},
      {10, 10, 10},       {11, 10, 10},
      {9000, 9000, 9000}, {9001, 9000, 9000},
      {9000, 4097, 4097}, {20000, 0, 0},
      {4096, 4095, 4095}, {12288, 12289, 12288},
  };
  for (const Case& c : cases) {
    char path[] = "/tmp/system_io_test.XXXXXX";
    const OpenFile file(::mkstemp(path));
    ASSERT_TRUE(file.isOpen());
    ::unlink(path);
    std::string content;
    // The letters repeat every 26 bytes, so a lost or doubled block of 4096 shifts them by 14 and
    // shows.
    for (std::size_t i = 0; i < c.fileBytes; ++i) content += static_cast<char>('a' + i % 26);
    ASSERT_EQ(writeAll(file.fd(), content, 500), 0);
    // Writing and reading share one file offset; without going back the read would start at the
    // end and find nothing.
    ASSERT_EQ(::lseek(file.fd(), 0, SEEK_SET), 0);
    // The text already there shows that readUpTo appends and does not overwrite.
    std::string into = "kept:";
    EXPECT_EQ(readUpTo(file.fd(), c.most, into), 0) << c.fileBytes << " " << c.most;
    EXPECT_EQ(into, "kept:" + content.substr(0, c.expectedRead)) << c.fileBytes << " " << c.most;
  }
}

TEST(SystemIo, AReadThatFailsReportsItsErrno) {
  // A directory can be opened for reading, so the error comes from the read itself.
  const OpenFile folder(::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.isOpen());
  std::string into;
  EXPECT_EQ(readUpTo(folder.fd(), 100, into), EISDIR);
  EXPECT_EQ(readUpTo(-1, 100, into), EBADF);
  EXPECT_TRUE(into.empty());
}

TEST(OpenFileOwnership, MovingHandsTheDescriptorOverAndClosesItOnce) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // The numbers are kept apart because the objects forget them when moved from.
  const int readEnd = fds[0];
  const int writeEnd = fds[1];
  {
    OpenFile first(readEnd);
    OpenFile second(std::move(first));
    EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(second.fd(), readEnd);
    OpenFile third(writeEnd);
    third = std::move(second);  // the write end is closed, the read end taken over
    EXPECT_FALSE(isOpenDescriptor(writeEnd));
    EXPECT_EQ(third.fd(), readEnd);
    EXPECT_TRUE(isOpenDescriptor(readEnd));
  }
  // All three objects are gone now, but only the third still held a descriptor to close.
  EXPECT_FALSE(isOpenDescriptor(readEnd));
}

TEST(OpenFileOwnership, ResetClosesWhatWasHeldAndReleaseClosesNothing) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  OpenFile file(fds[0]);
  file.reset(fds[1]);
  EXPECT_FALSE(isOpenDescriptor(fds[0]));
  EXPECT_EQ(file.fd(), fds[1]);
  // After release the caller owns the descriptor: the reset below must leave it open, and the test
  // closes it by hand.
  const int given = file.release();
  EXPECT_EQ(given, fds[1]);
  EXPECT_FALSE(file.isOpen());
  file.reset();
  EXPECT_TRUE(isOpenDescriptor(fds[1]));
  ::close(fds[1]);
  EXPECT_FALSE(OpenFile().isOpen());
  // A failed open returns -1, which must count as holding nothing.
  EXPECT_FALSE(OpenFile(-1).isOpen());
}

}  // namespace
}  // namespace console::internal
