// The system calls the device binding is made of, and how their errno values become the suite's
// error numbers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/binding.h"

namespace console::system {

inline constexpr int kLineTooLong = 23;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;

// Stands for "the device accepted nothing in time" among errno values.
inline constexpr int kTimedOut = ETIMEDOUT;

// A printer's failure: always 24, 25 or 27, which every program recovers from.
int printerError(int error);

// Writes all of `bytes` to `fd`, through interrupted and short writes. On a descriptor that
// would block, waits for it at most `timeoutMs` without progress. Returns 0 or an errno value
// (kTimedOut when the device accepted nothing in time); `done` is how many bytes went out.
int writeAll(int fd, std::string_view bytes, int timeoutMs, std::size_t& done);
int writeAll(int fd, std::string_view bytes, int timeoutMs);

// Whether two descriptors lead to the same file or device.
bool sameFile(int one, int other);
// The folder that holds `path`: "." for a bare name.
std::string parentOf(const std::string& path);

int fileOpenError(int error, const std::string& path, DeviceBinding::FileMode mode);
int fileWriteError(int error);
int fileReadError(int error);
// A rename of the written file over its name that failed.
int renameError(int error);

}  // namespace console::system
