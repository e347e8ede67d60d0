#include "console/internal/devices/system_io.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "console/device_waits.h"

namespace console::internal {

namespace {

// How long a write that made no progress waits before it is tried again.
constexpr int kStallMs = 10;

}  // namespace

WriteSignalGuard::WriteSignalGuard() {
  sigemptyset(&blocked_);
  sigset_t pending;
  sigpending(&pending);
  for (int signo : kWriteSignals) {
    if (sigismember(&pending, signo) != 1) sigaddset(&blocked_, signo);
  }
  pthread_sigmask(SIG_BLOCK, &blocked_, &oldMask_);
}

WriteSignalGuard::~WriteSignalGuard() {
  sigset_t pending;
  sigpending(&pending);
  for (int signo : kWriteSignals) {
    if (sigismember(&blocked_, signo) != 1 || sigismember(&pending, signo) != 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signo);
    timespec zero{};
    while (sigtimedwait(&one, nullptr, &zero) == -1 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

int writeAll(int fd, std::string_view bytes, int timeoutMs, std::size_t& done,
             const std::function<void()>& watch) {
  using Clock = std::chrono::steady_clock;
  WriteSignalGuard guard;
  done = 0;
  // The time limit runs from the last progress: a write interrupted, or refused by a device
  // that says it is ready, is tried again, in short steps, until then and never for ever.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool refusedAgain = false;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
      refusedAgain = false;
      continue;
    }
    if (written == 0) return EIO;
    const int error = errno;
    if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return error;
    if (timeoutMs == kNoWait) {
      if (error == EINTR) continue;
      return error;
    }
    const Clock::duration remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) return kTimedOut;
    // Rounded up, so that the limit is never cut short by a fraction of a millisecond.
    const long long left = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    if (watch) watch();
    if (refusedAgain) ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kStallMs)));
    refusedAgain = true;
    if (error == EINTR) continue;
    pollfd ready{fd, POLLOUT, 0};
    const long long slice = watch ? std::min<long long>(left, kWatchIntervalMs) : left;
    const int polled = ::poll(&ready, 1, static_cast<int>(slice));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errno;
    if (polled == 0 && slice < left) {
      refusedAgain = false;
      continue;
    }
    if (polled == 0) return kTimedOut;
    if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (ready.revents & POLLOUT) == 0)
      return EIO;
  }
  return 0;
}

int writeAll(int fd, std::string_view bytes, int timeoutMs) {
  std::size_t done = 0;
  return writeAll(fd, bytes, timeoutMs, done);
}

int readUpTo(int fd, std::size_t most, std::string& into) {
  char block[4096];
  for (std::size_t got = 0; got < most;) {
    const ssize_t read = ::read(fd, block, std::min(sizeof block, most - got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) return 0;
    into.append(block, static_cast<std::size_t>(read));
    got += static_cast<std::size_t>(read);
  }
  return 0;
}

}  // namespace console::internal
