// The system calls the device binding is made of, and how their errno values become the suite's
// error numbers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/binding.h"

namespace console::internal {

// Stands for "the device accepted nothing in time" among errno values.
inline constexpr int kTimedOut = ETIMEDOUT;

// A printer's failure: always DeviceTimeout, DeviceFault or OutOfPaper, which every program
// recovers from.
ErrorNumber printerError(int error);

// Writes all of `bytes` to `fd`, through interrupted and short writes. On a descriptor that
// would block, waits for it at most `timeoutMs` without progress. Returns 0 or an errno value
// (kTimedOut when the device accepted nothing in time); `done` is how many bytes went out.
// `watch`, when given, runs at least every kWatchIntervalMs while the write waits (it may
// throw to end the wait).
int writeAll(int fd, std::string_view bytes, int timeoutMs, std::size_t& done,
             const std::function<void()>& watch = {});
int writeAll(int fd, std::string_view bytes, int timeoutMs);

// Whether two descriptors lead to the same file or device.
bool sameFile(int one, int other);
// The folder that holds `path`: "." for a bare name.
std::string parentOf(const std::string& path);

// A system error number in a few words for the user ("permission denied", "disk full").
std::string errorWords(int error);

ErrorNumber fileOpenError(int error, const std::string& path, DeviceBinding::FileMode mode);
ErrorNumber fileWriteError(int error);
ErrorNumber fileReadError(int error);
// A rename of the written file over its name that failed.
ErrorNumber renameError(int error);

}  // namespace console::internal
