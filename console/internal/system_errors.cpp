#include "console/internal/system_errors.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace console::internal {

namespace {

// Keeps the signals a write itself raises from ending the process: SIGPIPE on a pipe or socket
// whose reader has gone (the write reports EPIPE instead) and SIGXFSZ past the process's
// file-size limit (the write reports EFBIG, a full disk). A signal of these that the write
// raised is taken back; one that was already pending stays.
class WriteSignalGuard {
 public:
  WriteSignalGuard() {
    sigemptyset(&blocked_);
    sigset_t pending;
    sigpending(&pending);
    for (int signo : kSignals) {
      if (sigismember(&pending, signo) != 1) sigaddset(&blocked_, signo);
    }
    pthread_sigmask(SIG_BLOCK, &blocked_, &oldMask_);
  }
  ~WriteSignalGuard() {
    sigset_t pending;
    sigpending(&pending);
    for (int signo : kSignals) {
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
  WriteSignalGuard(const WriteSignalGuard&) = delete;
  WriteSignalGuard& operator=(const WriteSignalGuard&) = delete;

 private:
  static constexpr int kSignals[] = {SIGPIPE, SIGXFSZ};
  sigset_t blocked_{};
  sigset_t oldMask_{};
};

// How long a write that made no progress waits before it is tried again.
constexpr int kStallMs = 10;

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string errorWords(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOSPC:
      return "disk full";
    case EDQUOT:
      return "disk quota used up";
    case EFBIG:
      return "file too large";
    case EROFS:
      return "read-only disk";
    case EISDIR:
      return "is a folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "too many links";
    case EIO:
      return "input/output error";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENXIO:
      return "no device or reader there";
    case ETIMEDOUT:
      return "took nothing in time";
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return "busy";
    case 0:
      return "failed";
    default:
      break;
  }
  std::string words = std::strerror(error);
  if (!words.empty() && words.front() >= 'A' && words.front() <= 'Z')
    words.front() = static_cast<char>(words.front() - 'A' + 'a');
  return words;
}

ErrorNumber printerError(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:  // a file-size limit on the spool: no more room, as on a full disk
      return ErrorNumber::OutOfPaper;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT:
      return ErrorNumber::DeviceTimeout;
    default:
      return ErrorNumber::DeviceFault;
  }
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

// Whether two descriptors lead to the same file or device.
bool sameFile(int one, int other) {
  struct stat first {};
  struct stat second {};
  return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

ErrorNumber fileOpenError(int error, const std::string& path, DeviceBinding::FileMode mode) {
  switch (error) {
    case ENAMETOOLONG:
    case EINVAL:
      return ErrorNumber::BadFileName;
    case ENOSPC:
    case EDQUOT:
      return ErrorNumber::DiskFull;
    case EMFILE:
    case ENFILE:
      return ErrorNumber::TooManyFiles;
    case EROFS:
      return ErrorNumber::PermissionDenied;
    case EIO:
    case ETIMEDOUT:  // a file server that did not answer in time
      return ErrorNumber::DeviceIoError;
    case ENOTDIR:
      return ErrorNumber::PathNotFound;
    case ENOENT:
      // A missing file in a directory that exists, or a directory that is missing.
      return mode == DeviceBinding::FileMode::Read && isDirectory(parentOf(path))
                 ? ErrorNumber::FileNotFound
                 : ErrorNumber::PathNotFound;
    default:
      return ErrorNumber::PathFileAccessError;  // EISDIR, EACCES, EPERM, ELOOP and the rest
  }
}

ErrorNumber fileWriteError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorNumber::DiskFull;
    case EROFS:
      return ErrorNumber::PermissionDenied;
    case EISDIR:
    case EACCES:
    case EPERM:
      return ErrorNumber::PathFileAccessError;
    default:
      return ErrorNumber::DeviceIoError;
  }
}

ErrorNumber fileReadError(int error) {
  return error == EISDIR ? ErrorNumber::PathFileAccessError : ErrorNumber::DeviceIoError;
}

// A rename of the written file over its name that failed.
ErrorNumber renameError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EMLINK:
      return ErrorNumber::DiskFull;
    case EROFS:
      return ErrorNumber::PermissionDenied;
    case EIO:
    case ETIMEDOUT:
      return ErrorNumber::DeviceIoError;
    case ENOENT:
    case ENOTDIR:
      return ErrorNumber::PathNotFound;
    default:
      return ErrorNumber::PathFileAccessError;  // EACCES, EPERM, EISDIR, ENOTEMPTY, EBUSY and the
                                                // rest
  }
}

}  // namespace console::internal
