// The device binding of this system: printers are spool files LPTn.PRN (which a user may link
// to a real printer device) or, where the printer configuration says so, print commands; data
// files are files by the names the user types.
//
// Every failure becomes one of the suite's error numbers. A printer's failures are always
// 24, 25 or 27, which every program recovers from, so a printer problem never ends a program.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"

namespace console {

namespace {

constexpr int kLineTooLong = 23;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;

// The longest line a data file may have. A save writes at most ten texts of 255 characters of
// up to four bytes each on one line, about 10 KiB; anything longer is not a customer file, and
// reading stops there instead of holding it all in memory.
constexpr std::size_t kLongestFileLine = 64 * 1024;

// As many links as the system follows in one name.
constexpr int kMostLinksFollowed = 40;

// Stands for "the device accepted nothing in time" among errno values.
constexpr int kTimedOut = ETIMEDOUT;

int printerError(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:  // a file-size limit on the spool: no more room, as on a full disk
      return kOutOfPaper;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT: return kDeviceTimeout;
    default: return kDeviceFault;
  }
}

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

// Writes all of `bytes` to `fd`, through interrupted and short writes. On a descriptor that
// would block, waits for it at most `timeoutMs` without progress. Returns 0 or an errno value
// (kTimedOut when the device accepted nothing in time); `done` is how many bytes went out.
int writeAll(int fd, std::string_view bytes, int timeoutMs, std::size_t& done) {
  WriteSignalGuard guard;
  done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written == 0) return EIO;
    int error = errno;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) return error;
    pollfd ready{fd, POLLOUT, 0};
    int polled = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return kTimedOut;
      polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled >= 0 || errno != EINTR) break;
    }
    if (polled < 0) return errno;
    if (polled == 0) return kTimedOut;
    if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (ready.revents & POLLOUT) == 0) return EIO;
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
  return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int fileOpenError(int error, const std::string& path, DeviceBinding::FileMode mode) {
  switch (error) {
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EROFS: return kPermissionDenied;
    case EIO: return kDeviceIoError;
    case ENOTDIR: return kPathNotFound;
    case ENOENT:
      // A missing file in a directory that exists, or a directory that is missing.
      return mode == DeviceBinding::FileMode::Read && isDirectory(parentOf(path)) ? kFileNotFound : kPathNotFound;
    default: return kPathFileAccess;  // EISDIR, EACCES, EPERM, ELOOP and the rest
  }
}

int fileWriteError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EROFS: return kPermissionDenied;
    case EISDIR:
    case EACCES:
    case EPERM: return kPathFileAccess;
    default: return kDeviceIoError;
  }
}

int fileReadError(int error) { return error == EISDIR ? kPathFileAccess : kDeviceIoError; }

// A rename of the written file over its name that failed.
int renameError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EMLINK: return kDiskFull;
    case EROFS: return kPermissionDenied;
    case EIO: return kDeviceIoError;
    case ENOENT:
    case ENOTDIR: return kPathNotFound;
    default: return kPathFileAccess;  // EACCES, EPERM, EISDIR, ENOTEMPTY, EBUSY and the rest
  }
}

std::string baseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most `bytes` bytes of `text`, not cutting a UTF-8 character in two.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// This machine's name as it goes into a temporary file's name: letters, digits, '-', '_' and
// '.' kept, anything else '_'.
std::string hostName() {
  char buffer[256] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') return "localhost";
  std::string name(buffer);
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.';
    if (!kept) c = '_';
  }
  return name;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made the temporary file `name` on the machine `host`
// (".<name>.<host>.<process>-<count>.tmp"); 0 when the name is not such a file of that machine.
pid_t temporaryFileMaker(std::string_view name, const std::string& host) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() <= kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) return 0;
  name.remove_suffix(kEnd.size());
  const std::size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || !allDigits(name.substr(dash + 1))) return 0;
  const std::size_t dot = name.rfind('.', dash);
  if (dot == std::string_view::npos || !allDigits(name.substr(dot + 1, dash - dot - 1))) return 0;
  const std::string_view before = name.substr(0, dot);
  const std::string hostPart = "." + host;
  if (before.size() <= hostPart.size() || !before.ends_with(hostPart)) return 0;
  const std::string_view process = name.substr(dot + 1, dash - dot - 1);
  if (process.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(process)));
}

// Removes from `folder` the temporary files that saves on this machine left when they were
// killed: those whose process is gone. Another machine's (on a shared folder) and a running
// process's are kept.
void removeStaleTemporaries(const std::string& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const std::string host = hostName();
  const pid_t self = ::getpid();
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(directory)) {
    const pid_t maker = temporaryFileMaker(entry->d_name, host);
    if (maker <= 0 || maker == self) continue;
    if (::kill(maker, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  for (const std::string& name : stale) {
    const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
  }
}

// Makes a rename in `folder` last: best effort, as the file itself is already on the disk.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class SystemBinding final : public DeviceBinding {
 public:
  SystemBinding(std::string directory, int printerTimeoutMs, PrinterCommands commands, int commandTimeoutMs)
      : directory_(std::move(directory)),
        printerTimeoutMs_(printerTimeoutMs),
        commands_(std::move(commands)),
        commandTimeoutMs_(commandTimeoutMs) {}
  ~SystemBinding() override {
    closePrinter();
    abandonFile();
  }
  SystemBinding(const SystemBinding&) = delete;
  SystemBinding& operator=(const SystemBinding&) = delete;

  int openPrinter(int printer) override {
    closePrinter();
    printer_ = printer;
    if (commands_.hasCommand(printer)) {
      command_.emplace(commands_.commandOf(printer), commandTimeoutMs_);
      return 0;
    }
    return openSpool();
  }

  int writePrinter(std::string_view bytes, std::size_t& taken) override {
    taken = 0;
    if (command_) {
      command_->gather(bytes);
      taken = bytes.size();
      return 0;
    }
    if (printerFd_ < 0) {
      // The last write failed and closed the device: the user may have fixed it or pointed the
      // spool name elsewhere, so the retry opens it afresh.
      if (int error = openSpool(); error != 0) return error;
    }
    int error = writeAll(printerFd_, bytes, printerTimeoutMs_, taken);
    if (error == 0) return 0;
    ::close(printerFd_);
    printerFd_ = -1;
    return printerError(error);
  }

  int finishPrinter() override { return command_ ? command_->handCopy() : 0; }

  void closePrinter() override {
    command_.reset();
    if (printerFd_ >= 0) ::close(printerFd_);
    printerFd_ = -1;
    releaseSpool();
    printer_ = 0;
  }

  int openFile(const std::string& name, FileMode mode) override {
    abandonFile();
    if (name.empty() || name.find('\0') != std::string::npos) return kBadFileName;
    std::string path = pathOf(name);
    return mode == FileMode::Write ? openForWriting(path) : openForReading(path);
  }

  int writeFile(std::string_view bytes) override {
    if (fileFd_ < 0) return kDeviceIoError;
    // A failed write is taken back, so that the retried line is in the file once.
    off_t before = ::lseek(fileFd_, 0, SEEK_CUR);
    int error = writeAll(fileFd_, bytes, printerTimeoutMs_);
    if (error == 0) {
      if (!temporaryPath_.empty()) written_ += bytes;
      return 0;
    }
    if (before >= 0 && ::ftruncate(fileFd_, before) == 0) ::lseek(fileFd_, before, SEEK_SET);
    return error == kTimedOut ? kDeviceIoError : fileWriteError(error);
  }

  int readFileLine(std::string& line) override {
    if (fileFd_ < 0) return kDeviceIoError;
    // Nothing is taken from the buffer until the whole line is there, so a read that fails
    // half-way can be retried without losing the start of the line.
    std::size_t start = 0;
    if (int error = skipLineFeedAfterCarriageReturn(start); error != 0) return error;
    if (int error = ensure(start); error != 0) return error;
    if (start >= readBuffer_.size()) return kInputPastEnd;
    std::size_t end = start;
    for (;;) {
      if (int error = ensure(end); error != 0) return error;
      if (end >= readBuffer_.size() || readBuffer_[end] == '\n' || readBuffer_[end] == '\r') break;
      if (end - start == kLongestFileLine) return kLineTooLong;
      ++end;
    }
    line = readBuffer_.substr(start, end - start);
    crPending_ = end < readBuffer_.size() && readBuffer_[end] == '\r';
    readBuffer_.erase(0, std::min(end + 1, readBuffer_.size()));
    return 0;
  }

  bool atEndOfFile() override {
    if (fileFd_ < 0) return true;
    std::size_t start = 0;
    if (skipLineFeedAfterCarriageReturn(start) != 0 || ensure(start) != 0) return false;
    return start >= readBuffer_.size();
  }

  int closeFile() override {
    if (fileFd_ >= 0 && !temporaryPath_.empty()) {
      if (int error = commitFile(); error != 0) return error;
    }
    releaseFile();
    return 0;
  }

  void abandonFile() override {
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    releaseFile();
  }

 private:
  std::string pathOf(const std::string& name) const {
    if (directory_.empty() || name.front() == '/') return name;
    return directory_ + "/" + name;
  }

  int openSpool() {
    std::string path = pathOf("LPT" + std::to_string(printer_) + ".PRN");
    // Non-blocking, so that a printer device that takes nothing cannot hang the program; no
    // controlling terminal, should the name lead to one.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return printerError(errno);
    if (int error = holdSpool(fd); error != 0) {
      ::close(fd);
      return error;
    }
    printerFd_ = fd;
    return 0;
  }

  // Makes sure this program holds the spool that `fd` leads to. The lock lives on a descriptor
  // of its own, kept from the open to closePrinter, so closing a failed device for a fresh open
  // never lets another program in between. A reopen that leads elsewhere (the user pointed the
  // name at another printer) takes that one and lets the old one go; if it is busy, the old one
  // stays held. Another program's lock is a busy printer: EWOULDBLOCK, a timeout (24).
  int holdSpool(int fd) {
    if (spoolLockFd_ >= 0 && sameFile(fd, spoolLockFd_)) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return printerError(errno);
    int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd < 0) return printerError(errno);
    releaseSpool();
    spoolLockFd_ = lockFd;
    return 0;
  }

  void releaseSpool() {
    if (spoolLockFd_ >= 0) ::close(spoolLockFd_);
    spoolLockFd_ = -1;
  }

  // Only a regular file is read: a pipe or a device (a FIFO whose writer sends nothing,
  // /dev/zero) could keep the program waiting or reading for ever, so it is refused like a
  // folder. Opened without waiting, so that a pipe without a writer is refused at once too; no
  // controlling terminal, should the name lead to one.
  int openForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fileOpenError(errno, path, FileMode::Read);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int error = errno;
      ::close(fd);
      return fileOpenError(error, path, FileMode::Read);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      return kPathFileAccess;
    }
    fileFd_ = fd;
    return 0;
  }

  // A data file is written to a temporary file beside the file it replaces; closeFile renames
  // it over that file. A name that leads to a device (not a regular file) is written straight.
  int openForWriting(const std::string& path) {
    std::string target;
    if (int error = replacedPath(path, target); error != 0) return error;
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return fileOpenError(errno, target, FileMode::Write);
    if (exists && S_ISDIR(status.st_mode)) return kPathFileAccess;
    if (exists && !S_ISREG(status.st_mode)) return openDeviceForWriting(target);
    if (exists) {
      // A file the user may not write stays protected, though its folder would let it be replaced.
      int probe = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (probe < 0) return fileOpenError(errno, target, FileMode::Write);
      ::close(probe);
    }
    if (int error = createTemporaryBeside(target); error != 0) return error;
    if (exists) ::fchmod(fileFd_, status.st_mode & 07777);
    targetPath_ = target;
    return 0;
  }

  // The file a write to `path` replaces: `path` itself, or where it leads when it is a link
  // (the link stays a link), also when that file is not there yet: the save creates it where
  // the link leads, as writing through the link would. A link's text is taken from the folder
  // that holds the link, link after link.
  static int replacedPath(const std::string& path, std::string& target) {
    target = path;
    for (int links = 0;; ++links) {
      struct stat status {};
      if (::lstat(target.c_str(), &status) != 0) {
        return errno == ENOENT ? 0 : fileOpenError(errno, target, FileMode::Write);
      }
      if (!S_ISLNK(status.st_mode)) return 0;
      if (links == kMostLinksFollowed) return fileOpenError(ELOOP, target, FileMode::Write);
      std::string leadsTo;
      if (int error = linkText(target, leadsTo); error != 0) return error;
      target = besideLink(target, leadsTo);
    }
  }

  // The name that the link text `leadsTo` of the link `link` stands for.
  static std::string besideLink(const std::string& link, const std::string& leadsTo) {
    if (leadsTo.front() == '/' || link.find('/') == std::string::npos) return leadsTo;
    const std::string folder = parentOf(link);
    return folder == "/" ? folder + leadsTo : folder + "/" + leadsTo;
  }

  // What the link `path` holds.
  static int linkText(const std::string& path, std::string& text) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) return fileOpenError(errno, path, FileMode::Write);
    if (length == 0) return kPathNotFound;
    if (static_cast<std::size_t>(length) == sizeof buffer) return kBadFileName;
    text.assign(buffer, static_cast<std::size_t>(length));
    return 0;
  }

  int openDeviceForWriting(const std::string& target) {
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fileOpenError(errno, target, FileMode::Write);
    fileFd_ = fd;
    return 0;
  }

  // A new file ".<name>.<host>.<process>-<count>.tmp" in the folder of `target`, made by this
  // open alone. Those that a save on this machine left when it was killed go first.
  int createTemporaryBeside(const std::string& target) {
    const std::string folder = parentOf(target);
    const std::string base = baseNameOf(target);
    removeStaleTemporaries(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string suffix = "." + hostName() + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(++temporaryCount_) + ".tmp";
      const std::size_t room = NAME_MAX - 1 - suffix.size();
      const std::string name = "." + utf8Prefix(base, room) + suffix;
      const std::string path = target.find('/') == std::string::npos ? name : folder + "/" + name;
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
      if (fd >= 0) {
        fileFd_ = fd;
        temporaryPath_ = path;
        return 0;
      }
      if (errno != EEXIST) return fileOpenError(errno, target, FileMode::Write);
    }
    return kTooManyFiles;
  }

  // Flushes the temporary file to the disk, renames it over its target and makes the rename
  // last. After a failed flush the system may have dropped the written bytes, so the next
  // attempt writes them all again before it flushes.
  int commitFile() {
    if (rewriteNeeded_) {
      if (::ftruncate(fileFd_, 0) != 0 || ::lseek(fileFd_, 0, SEEK_SET) != 0) return fileWriteError(errno);
      if (int error = writeAll(fileFd_, written_, printerTimeoutMs_); error != 0) {
        return error == kTimedOut ? kDeviceIoError : fileWriteError(error);
      }
      rewriteNeeded_ = false;
    }
    if (::fsync(fileFd_) != 0 && errno != EINVAL) {
      rewriteNeeded_ = true;
      return fileWriteError(errno);
    }
    if (::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) return renameError(errno);
    temporaryPath_.clear();
    syncFolder(parentOf(targetPath_));
    return 0;
  }

  void releaseFile() {
    if (fileFd_ >= 0) ::close(fileFd_);
    fileFd_ = -1;
    readBuffer_.clear();
    fileEnded_ = false;
    crPending_ = false;
    temporaryPath_.clear();
    targetPath_.clear();
    written_.clear();
    rewriteNeeded_ = false;
  }

  // Reads on until the buffer holds the byte at `index` or the file has ended. Returns 0 or an
  // error number.
  int ensure(std::size_t index) {
    while (readBuffer_.size() <= index && !fileEnded_) {
      char block[4096];
      ssize_t got = ::read(fileFd_, block, sizeof block);
      if (got < 0) {
        if (errno == EINTR) continue;
        return fileReadError(errno);
      }
      if (got == 0) fileEnded_ = true;
      readBuffer_.append(block, static_cast<std::size_t>(got));
    }
    return 0;
  }

  // A line ended by "\r\n" ends at the "\r"; its "\n" is skipped before the next line.
  int skipLineFeedAfterCarriageReturn(std::size_t& start) {
    if (!crPending_) return 0;
    if (int error = ensure(0); error != 0) return error;
    if (!readBuffer_.empty() && readBuffer_.front() == '\n') start = 1;
    return 0;
  }

  std::string directory_;
  int printerTimeoutMs_;
  PrinterCommands commands_;
  int commandTimeoutMs_;
  int printer_ = 0;
  std::optional<CommandPrinter> command_;  // the open printer's copy, when it is a print command
  int printerFd_ = -1;
  int spoolLockFd_ = -1;  // holds the lock on the open printer's spool (shares its open file)
  int fileFd_ = -1;
  std::string readBuffer_;  // read from the file, not yet taken as lines
  bool fileEnded_ = false;
  bool crPending_ = false;  // the last line ended with "\r": a "\n" right after belongs to it
  // A file being written: the temporary file (none when writing straight to a device), the file
  // it replaces, and every byte written to it so far.
  std::string temporaryPath_;
  std::string targetPath_;
  std::string written_;
  bool rewriteNeeded_ = false;
  unsigned temporaryCount_ = 0;
};

}  // namespace

std::unique_ptr<DeviceBinding> makeSystemBinding() { return makeSystemBinding(std::string()); }

std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands) {
  return makeSystemBinding(std::string(), commands);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory, int printerTimeoutMs) {
  return makeSystemBinding(directory, PrinterCommands{}, printerTimeoutMs);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory, const PrinterCommands& commands,
                                                 int printerTimeoutMs, int commandTimeoutMs) {
  return std::make_unique<SystemBinding>(directory, printerTimeoutMs, commands, commandTimeoutMs);
}

}  // namespace console
