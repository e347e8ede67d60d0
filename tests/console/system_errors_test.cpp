// What a system error means on each kind of device: the same error number is a different fault
// on a printer's spool than on a data file ("out of paper" there, "Disk full" here).
#include "console/internal/devices/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/support/error_printing.h"

namespace console {
namespace {

struct Meaning {
  int error;
  ErrorNumber onAPrinter;
  ErrorNumber writingAFile;
};

TEST(SystemErrors, EachErrorMeansOnAPrinterWhatAPrinterCanBeAndOnAFileWhatADiskCanBe) {
  const Meaning meanings[] = {
      // No more room on the spool: the printer has run out of paper, a data file's disk is full.
      {ENOSPC, ErrorNumber::OutOfPaper, ErrorNumber::DiskFull},
      {EFBIG, ErrorNumber::OutOfPaper, ErrorNumber::DiskFull},
      {EDQUOT, ErrorNumber::DeviceFault, ErrorNumber::DiskFull},
      // A device that takes nothing for now.
      {EAGAIN, ErrorNumber::DeviceTimeout, ErrorNumber::DeviceIoError},
      {ETIMEDOUT, ErrorNumber::DeviceTimeout, ErrorNumber::DeviceIoError},
      // The rest is a fault of the printer; on a file, what the user may change or the disk.
      {EIO, ErrorNumber::DeviceFault, ErrorNumber::DeviceIoError},
      {EPIPE, ErrorNumber::DeviceFault, ErrorNumber::DeviceIoError},
      {EROFS, ErrorNumber::DeviceFault, ErrorNumber::PermissionDenied},
      {EACCES, ErrorNumber::DeviceFault, ErrorNumber::PathFileAccessError},
      {EISDIR, ErrorNumber::DeviceFault, ErrorNumber::PathFileAccessError},
  };
  for (const Meaning& m : meanings) {
    SCOPED_TRACE(std::strerror(m.error));
    EXPECT_EQ(internal::printerError(m.error), m.onAPrinter);
    EXPECT_EQ(internal::fileWriteError(m.error), m.writingAFile);
  }
}

}  // namespace
}  // namespace console
