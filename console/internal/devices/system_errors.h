// The system calls the device binding is made of, and how their errno values become the suite's
// error numbers.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "console/binding.h"
#include "console/internal/devices/system_io.h"

namespace console::internal {

// A printer's failure: always DeviceTimeout, DeviceFault or OutOfPaper, which every program
// recovers from.
ErrorNumber printerError(int error);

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
