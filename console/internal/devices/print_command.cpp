#include "console/internal/devices/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "console/internal/devices/system_io.h"
#include "console/open_file.h"

namespace console::internal {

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
  const OpenFile endFd(endDescriptorOf(pid));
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
    if (endFd.isOpen()) {
      pollfd end{endFd.fd(), POLLIN, 0};
      ::poll(&end, 1, left);
    } else {
      ::poll(nullptr, 0, std::min(left, kEndPollMs));
    }
  }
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

// Standard input from `inputFd`, standard error to `errorFd`, standard output to /dev/null (or
// with the errors, when `keepOutput`).
class SpawnStreams {
 public:
  SpawnStreams(int inputFd, int errorFd, bool keepOutput) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, inputFd, STDIN_FILENO);
    if (keepOutput) {
      posix_spawn_file_actions_adddup2(&actions_, errorFd, STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions_, errorFd, STDERR_FILENO);
  }
  ~SpawnStreams() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnStreams(const SpawnStreams&) = delete;
  SpawnStreams& operator=(const SpawnStreams&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Starts `words` reading from `inputFd`, its errors (and its output, when `keepOutput`) to
// `errorFd`; the process id, or -1 with `error` set when it could not be started.
pid_t startCommand(const std::vector<std::string>& words, int inputFd, int errorFd, bool keepOutput,
                   int& error) {
  std::vector<char*> arguments;
  for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  SpawnAttributes attributes;
  SpawnStreams streams(inputFd, errorFd, keepOutput);
  pid_t pid = -1;
  error = ::posix_spawnp(&pid, arguments[0], streams.get(), attributes.get(), arguments.data(),
                         environ);
  return error == 0 ? pid : -1;
}

// How much of what a command writes on its standard error is kept: its first line is the
// reason shown, the rest is read and dropped so that the command never waits on it.
constexpr std::size_t kKeptErrorBytes = 4096;
// How long the reason's first line may be.
constexpr std::size_t kReasonLength = 200;

std::string durationText(int milliseconds) {
  if (milliseconds % 1000 == 0) return std::to_string(milliseconds / 1000) + " s";
  return std::to_string(milliseconds) + " ms";
}

// The first line of `text`, without its line end, cut to the reason's length.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line.size() > kReasonLength) line.resize(kReasonLength);
  return line;
}

// One run of a print command with the copy on its standard input (or of a query, whose output
// is kept with its errors).
class CommandRun {
 public:
  CommandRun(const std::vector<std::string>& words, std::string_view input, int timeoutMs,
             const std::function<void()>& watch, bool keepOutput = false)
      : words_(words),
        input_(input),
        timeoutMs_(timeoutMs),
        watch_(watch),
        keepOutput_(keepOutput) {}
  // A run left while the command still runs (the watch ended the wait) stops its session.
  ~CommandRun() {
    if (pid_ > 0 && !status_) stopCommand(pid_);
  }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  PrintOutcome run() {
    if (words_.empty() || words_.front().empty())
      return {ErrorNumber::DeviceTimeout, "the print command has no name"};
    if (!start()) return startFailure();
    WriteSignalGuard guard;
    if (!feed()) return stopped("took nothing for " + durationText(timeoutMs_));
    if (!drain()) return stopped("did not end within " + durationText(timeoutMs_));
    unread_ = unread();
    inputWrite_.reset();  // the end of the copy
    if (unread_ > 0 && ended()) stopLeftovers();
    if (!status_ && !awaitEnd(Clock::now() + std::chrono::milliseconds(timeoutMs_)))
      return stopped("did not end within " + durationText(timeoutMs_));
    readErrors();
    return outcome();
  }

  // What the command wrote on its standard error (and output, when kept), at most 4 KiB.
  const std::string& written() const { return errors_; }

 private:
  std::string name() const { return words_.front(); }

  bool start() {
    int inputPipe[2];
    int errorPipe[2];
    if (::pipe2(inputPipe, O_CLOEXEC) != 0) {
      startError_ = errno;
      return false;
    }
    const OpenFile inputRead(inputPipe[0]);
    inputWrite_.reset(inputPipe[1]);
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
      startError_ = errno;
      return false;
    }
    errorRead_.reset(errorPipe[0]);
    const OpenFile errorWrite(errorPipe[1]);
    pid_ = startCommand(words_, inputRead.fd(), errorWrite.fd(), keepOutput_, startError_);
    if (pid_ < 0) return false;
    for (int fd : {inputWrite_.fd(), errorRead_.fd()})
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    endFd_.reset(endDescriptorOf(pid_));
    return true;
  }

  PrintOutcome startFailure() const {
    if (startError_ == ENOENT) return {ErrorNumber::DeviceTimeout, name() + ": no such command"};
    return {ErrorNumber::DeviceTimeout, name() + ": " + std::strerror(startError_)};
  }

  // Whether the command has ended; its status is kept.
  bool ended() {
    if (status_) return true;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) status_ = status;
    if (got < 0 && errno != EINTR) status_ = W_EXITCODE(1, 0);
    return status_.has_value();
  }

  // Waits at most until `deadline` for the input pipe to take more (when `writing`), for its
  // last reader to go, for errors to read, or for the command to end. While the copy waits in
  // the pipe (not `writing`) the pipe is looked at again every kEndPollMs.
  void waitForEvents(Clock::time_point deadline, bool writing) {
    pollfd fds[3];
    nfds_t count = 0;
    if (inputWrite_.isOpen())
      fds[count++] = {inputWrite_.fd(), static_cast<short>(writing ? POLLOUT : 0), 0};
    if (errorRead_.isOpen()) fds[count++] = {errorRead_.fd(), POLLIN, 0};
    const bool endToCome = endFd_.isOpen() && !status_;
    if (endToCome) fds[count++] = {endFd_.fd(), POLLIN, 0};
    int left = millisecondsUntil(deadline);
    if (!endToCome || (!writing && inputWrite_.isOpen())) left = std::min(left, kEndPollMs);
    if (watch_) left = std::min(left, kWatchIntervalMs);
    ::poll(fds, count, left);
    readErrors();
    if (watch_) watch_();
  }

  // Hands the input over; false when no one took anything for the time limit. The copy goes on
  // while anyone holds the pipe, the command or what it left reading it (a child in the
  // background, as a wrapper ending in "lp ... &" leaves); once no one does, the rest is unsent.
  bool feed() {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (sent_ < input_.size()) {
      ended();
      const ssize_t written =
          ::write(inputWrite_.fd(), input_.data() + sent_, input_.size() - sent_);
      if (written > 0) {
        sent_ += static_cast<std::size_t>(written);
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        continue;
      }
      if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return true;
      if (millisecondsUntil(deadline) == 0) return false;
      waitForEvents(deadline, true);
    }
    return true;
  }

  // Waits, within the same limit, for what was sent to be read out of the pipe, as long as
  // anyone holds it: the copy is taken only once it left the pipe. False when the command still
  // runs and left the copy there for the limit; a command that has ended but left a reader that
  // takes nothing gives up the wait with the copy unread.
  bool drain() {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    std::size_t left = inPipe();
    while (left > 0 && readerHoldsPipe()) {
      if (millisecondsUntil(deadline) == 0) return ended();
      waitForEvents(deadline, false);
      ended();
      if (const std::size_t now = inPipe(); now < left) {
        left = now;
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
      }
    }
    return true;
  }

  // How many bytes of the copy are in the pipe, not read yet.
  std::size_t inPipe() const {
    int bytes = 0;
    if (!inputWrite_.isOpen() || ::ioctl(inputWrite_.fd(), FIONREAD, &bytes) != 0) return 0;
    return static_cast<std::size_t>(std::max(bytes, 0));
  }

  // Whether anyone still holds the pipe's end to read from it.
  bool readerHoldsPipe() const {
    pollfd pipe{inputWrite_.fd(), 0, 0};
    return ::poll(&pipe, 1, 0) == 0 || (pipe.revents & POLLERR) == 0;
  }

  // A reader that the ended command left and that did not take the copy is stopped with the
  // rest of its session, so that it cannot print half a copy after the failure is shown.
  void stopLeftovers() const { ::kill(-pid_, SIGKILL); }

  bool awaitEnd(Clock::time_point deadline) {
    while (!ended()) {
      if (millisecondsUntil(deadline) == 0) return false;
      waitForEvents(deadline, false);
    }
    return true;
  }

  void readErrors() {
    char buffer[4096];
    while (errorRead_.isOpen()) {
      const ssize_t got = ::read(errorRead_.fd(), buffer, sizeof buffer);
      if (got > 0) {
        const std::size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, errors_.size());
        errors_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) errorRead_.reset();
      return;
    }
  }

  PrintOutcome stopped(const std::string& what) {
    stopCommand(pid_);
    status_ = W_EXITCODE(0, SIGKILL);
    readErrors();
    const std::string said = firstLine(errors_);
    return {ErrorNumber::DeviceTimeout, said.empty() ? name() + ": " + what : said};
  }

  // The bytes of the copy that no one read: those never sent, and those still in the pipe.
  std::size_t unread() const { return input_.size() - sent_ + inPipe(); }

  PrintOutcome outcome() const {
    const int status = *status_;
    const std::string said = firstLine(errors_);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::string why = WIFSIGNALED(status)
                            ? name() + ": ended by signal " + std::to_string(WTERMSIG(status))
                            : name() + ": ended with status " + std::to_string(WEXITSTATUS(status));
      return {ErrorNumber::DeviceFault, said.empty() ? why : said};
    }
    if (const std::size_t left = unread_; left > 0) {
      const std::size_t taken = input_.size() - left;
      return {ErrorNumber::DeviceFault, said.empty() ? name() + ": took " + std::to_string(taken) +
                                                           " of " + std::to_string(input_.size()) +
                                                           " bytes of the copy"
                                                     : said};
    }
    return {ErrorNumber::None, {}};
  }

  const std::vector<std::string>& words_;
  std::string_view input_;
  int timeoutMs_;
  const std::function<void()>& watch_;
  bool keepOutput_;
  OpenFile inputWrite_;
  OpenFile errorRead_;
  OpenFile endFd_;
  int startError_ = 0;
  pid_t pid_ = -1;
  std::size_t sent_ = 0;
  std::size_t unread_ = 0;
  std::optional<int> status_;
  std::string errors_;
};

// The copy as a print command gets it: ending at its last form feed, the line ends after it
// left out (a print system would make a blank page of them).
std::string_view handedCopy(std::string_view copy) {
  const std::size_t lastPage = copy.find_last_of('\f');
  if (lastPage == std::string_view::npos) return copy;
  if (copy.find_first_not_of("\r\n", lastPage + 1) != std::string_view::npos) return copy;
  return copy.substr(0, lastPage + 1);
}

}  // namespace

PrintOutcome runPrintCommandTelling(const std::vector<std::string>& words, std::string_view input,
                                    int timeoutMs, const std::function<void()>& watch) {
  return CommandRun(words, input, timeoutMs, watch).run();
}

QueryOutcome runQueryCommand(const std::vector<std::string>& words, int timeoutMs) {
  const std::function<void()> noWatch;
  CommandRun run(words, "", timeoutMs, noWatch, true);
  QueryOutcome query;
  query.outcome = run.run();
  query.output = run.written();
  return query;
}

ErrorNumber CommandPrinter::handCopy() {
  if (copy_.empty()) return ErrorNumber::None;
  PrintOutcome outcome = runPrintCommandTelling(words_, handedCopy(copy_), timeoutMs_, watch_);
  reason_ = std::move(outcome.reason);
  if (outcome.error == ErrorNumber::None) copy_.clear();
  return outcome.error;
}

}  // namespace console::internal
