/*
 * Translates errno values into the suite's ErrorNumber codes, with a separate mapping per
 * operation because one errno can call for different answers: ENOSPC is OutOfPaper on a printer
 * but DiskFull on a file. Every mapping has a default, so an unlisted errno still gives a code.
 * The error comes in as an argument and errno itself is not read, so callers must save it before
 * another call overwrites it. Two path and descriptor helpers sit beside the mappings, and
 * fileOpenError uses the file system to tell a missing file from a missing folder.
 */
#include "console/internal/devices/system_errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace console::internal {

namespace {

// Follows symbolic links, so a link to a folder counts as one; a stat that fails for whatever
// reason gives false.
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
    // Compiled only where the two values differ, since equal case labels in one switch are an
    // error.
    case EWOULDBLOCK:
#endif
      return "busy";
    // Zero carries no cause, and strerror would describe it as a success.
    case 0:
      return "failed";
    default:
      break;
  }
  std::string words = std::strerror(error);
  // Lowers only an ASCII capital, to match the phrases above: "Invalid argument" becomes "invalid
  // argument".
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
    // writeAll returns this value as kTimedOut, and EAGAIN when called with kNoWait.
    case ETIMEDOUT:
      return ErrorNumber::DeviceTimeout;
    default:
      return ErrorNumber::DeviceFault;
  }
}

// Whether two descriptors lead to the same file or device.
bool sameFile(int one, int other) {
  struct stat first {};
  struct stat second {};
  // Inode numbers are unique only within one device, so both fields must match; a failed fstat
  // gives false.
  return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a.txt" the substr below would give an empty string instead of the root.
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
    // Reading "data/a.txt" gives FileNotFound if "data" is a folder; other modes give PathNotFound
    // without checking.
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
    // Arrives as an error only while SIGXFSZ is blocked or caught, as under WriteSignalGuard; by
    // default that signal ends the process.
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
  // Opening a folder read-only can succeed, so EISDIR may first appear at the read.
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
