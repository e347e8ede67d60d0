#include "console/internal/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

namespace console {

namespace {

// After SIGTERM, how long a stopped command may take to end before it is killed.
constexpr int kStopGraceMs = 1000;
// How often the end of a command is looked for where the system cannot report it.
constexpr int kEndPollMs = 10;

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Keeps SIGPIPE from ending the program while the copy is written to a command that may have
// ended: the write reports EPIPE instead. A SIGPIPE raised here is taken back.
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~PipeSignalBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      timespec zero{};
      while (sigtimedwait(&pipe_, nullptr, &zero) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

enum class Fed { Whole, ReaderGone, TimedOut };

// Writes `input` to the non-blocking pipe `fd`, waiting at most `timeoutMs` each time the
// command takes nothing.
Fed feedInput(int fd, std::string_view input, int timeoutMs) {
  PipeSignalBlock block;
  while (!input.empty()) {
    const ssize_t written = ::write(fd, input.data(), input.size());
    if (written > 0) {
      input.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Fed::ReaderGone;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd ready{fd, POLLOUT, 0};
    int polled = 0;
    do {
      polled = ::poll(&ready, 1, millisecondsUntil(deadline));
    } while (polled < 0 && errno == EINTR);
    if (polled == 0) return Fed::TimedOut;
    if (polled < 0) return Fed::ReaderGone;
  }
  return Fed::Whole;
}

// A descriptor that becomes readable when the process `pid` ends; -1 where there is none.
int endDescriptorOf(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// The wait status of `pid` once it has ended, at most `timeoutMs` from now; nothing when it is
// still running then. A process that is no longer this program's child reads as a failure.
std::optional<int> waitForEnd(pid_t pid, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int endFd = endDescriptorOf(pid);
  std::optional<int> result;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      result = status;
      break;
    }
    if (ended < 0 && errno != EINTR) {
      result = W_EXITCODE(1, 0);
      break;
    }
    const int left = millisecondsUntil(deadline);
    if (left == 0) break;
    if (endFd >= 0) {
      pollfd end{endFd, POLLIN, 0};
      ::poll(&end, 1, left);
    } else {
      ::poll(nullptr, 0, std::min(left, kEndPollMs));
    }
  }
  if (endFd >= 0) ::close(endFd);
  return result;
}

// Stops a command that took too long, with everything it started in its session.
void stopCommand(pid_t pid) {
  ::kill(-pid, SIGTERM);
  if (waitForEnd(pid, kStopGraceMs)) return;
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The spawn attributes of a command: no signal blocked, the signals a program may have set to be
// ignored back to their defaults, and a session of its own.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal :
         {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) {
      sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#else
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes_, 0);
#endif
    posix_spawnattr_setflags(&attributes_, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

// Standard input from `inputFd`, standard output and error to /dev/null.
class SpawnStreams {
 public:
  explicit SpawnStreams(int inputFd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~SpawnStreams() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnStreams(const SpawnStreams&) = delete;
  SpawnStreams& operator=(const SpawnStreams&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Starts `words` reading from `inputFd`; the process id, or -1 when it could not be started.
pid_t startCommand(const std::vector<std::string>& words, int inputFd) {
  std::vector<char*> arguments;
  for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  SpawnAttributes attributes;
  SpawnStreams streams(inputFd);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, arguments[0], streams.get(), attributes.get(), arguments.data(),
                     environ) != 0) {
    return -1;
  }
  return pid;
}

ErrorNumber printerErrorOfStatus(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ErrorNumber::None
                                                       : ErrorNumber::DeviceFault;
}

}  // namespace

ErrorNumber runPrintCommand(const std::vector<std::string>& words, std::string_view input,
                            int timeoutMs) {
  if (words.empty() || words.front().empty()) return ErrorNumber::DeviceTimeout;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return ErrorNumber::DeviceTimeout;
  const pid_t pid = startCommand(words, pipeFds[0]);
  ::close(pipeFds[0]);
  if (pid < 0) {
    ::close(pipeFds[1]);
    return ErrorNumber::DeviceTimeout;
  }
  ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  const Fed fed = feedInput(pipeFds[1], input, timeoutMs);
  ::close(pipeFds[1]);  // the end of the copy
  std::optional<int> status;
  if (fed != Fed::TimedOut) status = waitForEnd(pid, timeoutMs);
  if (!status) {
    stopCommand(pid);
    return ErrorNumber::DeviceTimeout;
  }
  return printerErrorOfStatus(*status);
}

ErrorNumber CommandPrinter::handCopy() {
  if (copy_.empty()) return ErrorNumber::None;
  const ErrorNumber error = runPrintCommand(words_, copy_, timeoutMs_);
  if (error == ErrorNumber::None) copy_.clear();
  return error;
}

}  // namespace console
