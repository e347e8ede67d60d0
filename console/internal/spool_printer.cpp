#include "console/internal/spool_printer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "console/internal/system_errors.h"

namespace console::system {

ErrorNumber SpoolPrinter::open(const std::string& path) {
  // Non-blocking, so that a printer device that takes nothing cannot hang the program; no
  // controlling terminal, should the name lead to one.
  heldElsewhere_ = false;
  int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    lastError_ = errno;
    return printerError(lastError_);
  }
  if (ErrorNumber error = hold(fd); error != ErrorNumber::None) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return ErrorNumber::None;
}

ErrorNumber SpoolPrinter::write(std::string_view bytes, int timeoutMs, std::size_t& taken,
                                const std::function<void()>& watch) {
  int error = writeAll(fd_, bytes, timeoutMs, taken, watch);
  if (error == 0) return ErrorNumber::None;
  lastError_ = error;
  heldElsewhere_ = false;
  ::close(fd_);
  fd_ = -1;
  return printerError(error);
}

void SpoolPrinter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  release();
}

// Makes sure this program holds the spool that `fd` leads to. The lock lives on a descriptor
// of its own, kept from the open to close, so closing a failed device for a fresh open never
// lets another program in between. A reopen that leads elsewhere (the user pointed the name at
// another printer) takes that one and lets the old one go; if it is busy, the old one stays
// held. Another program's lock is a busy printer: EWOULDBLOCK, a device timeout.
ErrorNumber SpoolPrinter::hold(int fd) {
  if (lockFd_ >= 0 && sameFile(fd, lockFd_)) return ErrorNumber::None;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lastError_ = errno;
    heldElsewhere_ = lastError_ == EWOULDBLOCK;
    return printerError(lastError_);
  }
  int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) {
    lastError_ = errno;
    return printerError(lastError_);
  }
  release();
  lockFd_ = lockFd;
  return ErrorNumber::None;
}

void SpoolPrinter::release() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

}  // namespace console::system
