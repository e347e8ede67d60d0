#include "console/internal/devices/spool_printer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/internal/devices/owned_links.h"
#include "console/internal/devices/system_errors.h"

namespace console::internal {

namespace {

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return fields;
}

bool hasOption(std::string_view options, std::string_view option) {
  for (std::size_t at = 0; at <= options.size();) {
    const std::size_t end = std::min(options.find(',', at), options.size());
    if (options.substr(at, end - at) == option) return true;
    at = end + 1;
  }
  return false;
}

// Whether the spool `fd` is on a shared folder whose locks this machine keeps to itself.
bool locksOfFileStayOnThisMachine(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::ifstream table("/proc/self/mountinfo");
  std::ostringstream text;
  text << table.rdbuf();
  return locksStayOnThisMachine(text.str(), major(status.st_dev), minor(status.st_dev));
}

// What a spool may be, judged on the file opened: a regular file with no other name, which any
// desk of a shared folder may have made; or a device, a pipe or a socket that this user or root
// made, as another user's would take the reports for itself. A regular file with a second name
// (a hard link) may be another user's file under the spool's name, and is refused.
SpoolPrinter::Refusal refusalOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return SpoolPrinter::Refusal::None;
  if (S_ISREG(status.st_mode))
    return status.st_nlink > 1 ? SpoolPrinter::Refusal::OtherNames : SpoolPrinter::Refusal::None;
  return mayFollowLinkOf(status.st_uid) ? SpoolPrinter::Refusal::None
                                        : SpoolPrinter::Refusal::AnotherUsersDevice;
}

}  // namespace

// A line of the table: ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS.
bool locksStayOnThisMachine(std::string_view mountInfo, unsigned major, unsigned minor) {
  const std::string device = std::to_string(major) + ":" + std::to_string(minor);
  for (std::size_t at = 0; at < mountInfo.size();) {
    const std::size_t end = std::min(mountInfo.find('\n', at), mountInfo.size());
    const std::vector<std::string_view> fields = fieldsOf(mountInfo.substr(at, end - at));
    at = end + 1;
    if (fields.size() < 10 || fields[2] != device) continue;
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size()) continue;
    // SSH's file system keeps every lock on the machine that takes it.
    if (fields[dash + 1] == "fuse.sshfs") return true;
    if (!fields[dash + 1].starts_with("nfs")) continue;
    const std::string_view options = fields[dash + 3];
    if (hasOption(options, "local_lock=all") || hasOption(options, "local_lock=flock") ||
        hasOption(options, "nolock")) {
      return true;
    }
  }
  return false;
}

ErrorNumber SpoolPrinter::open(const std::string& path) {
  // Non-blocking, so that a printer device that takes nothing cannot hang the program; no
  // controlling terminal, should the name lead to one.
  heldElsewhere_ = false;
  locksNotShared_ = false;
  refusal_ = Refusal::None;
  LinkWalkFailure failure;
  OpenFile file = openFollowingOwnLinks(
      AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK, 0644, failure);
  if (!file.isOpen()) {
    lastError_ = failure.error;
    if (!failure.refusedLink.empty()) refusal_ = Refusal::AnotherUsersLink;
    return printerError(lastError_);
  }
  if (const Refusal refusal = refusalOf(file.fd()); refusal != Refusal::None) {
    refusal_ = refusal;
    lastError_ = EACCES;
    return printerError(lastError_);
  }
  // Two desks would print into one another's reports there: the printer is refused before
  // anything is written.
  locksNotShared_ = locksOfFileStayOnThisMachine(file.fd());
  if (locksNotShared_) {
    lastError_ = 0;
    return ErrorNumber::DeviceFault;
  }
  if (ErrorNumber error = hold(file.fd()); error != ErrorNumber::None) return error;
  file_ = std::move(file);
  return ErrorNumber::None;
}

ErrorNumber SpoolPrinter::write(std::string_view bytes, int timeoutMs, std::size_t& taken,
                                const std::function<void()>& watch) {
  int error = writeAll(file_.fd(), bytes, timeoutMs, taken, watch);
  if (error == 0) return ErrorNumber::None;
  lastError_ = error;
  heldElsewhere_ = false;
  file_.reset();
  return printerError(error);
}

void SpoolPrinter::close() {
  file_.reset();
  lock_.reset();
}

// Makes sure this program holds the spool that `fd` leads to. The lock lives on a descriptor
// of its own, kept from the open to close, so closing a failed device for a fresh open never
// lets another program in between. A reopen that leads elsewhere (the user pointed the name at
// another printer) takes that one and lets the old one go; if it is busy, the old one stays
// held. Another program's lock is a busy printer: EWOULDBLOCK, a device timeout.
ErrorNumber SpoolPrinter::hold(int fd) {
  if (lock_.isOpen() && sameFile(fd, lock_.fd())) return ErrorNumber::None;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lastError_ = errno;
    heldElsewhere_ = lastError_ == EWOULDBLOCK;
    return printerError(lastError_);
  }
  OpenFile lock(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!lock.isOpen()) {
    lastError_ = errno;
    return printerError(lastError_);
  }
  lock_ = std::move(lock);
  return ErrorNumber::None;
}

}  // namespace console::internal
