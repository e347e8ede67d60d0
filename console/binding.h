// The system side of the output devices and data files: what a device name or a file name is on
// this system, and how its failures become the suite's error numbers.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/data_file_form.h"
#include "console/device_waits.h"
#include "console/errors.h"

namespace console {

// Whether the file name `name` (without its folder) is a temporary file that a save of data
// files of `form` writes beside the file it replaces: part of a save under way or cut off, not a
// data file.
bool isSaveTemporaryName(std::string_view name, const DataFileForm& form);

// The spool file of printer `printer` (1..Device::kPrinters) in the current directory: its name
// and ".PRN".
std::string spoolFileName(int printer);
// Whether the file name `name` (without its folder) is one of the printers' spool files.
bool isSpoolFileName(std::string_view name);

// The lines of the file open for reading as `fd`, read to its end as channel 1 reads a data file
// when it is retrieved: each ends at "\r\n", "\r" or "\n", the last one may end with the file,
// and none is longer than `longestLine`. `error` is None, LineTooLong or the error of
// a read that failed; the lines are those read before it. `stale` tells a read that failed with
// ESTALE: on a network file system, another machine's save renamed a new file over this one.
struct DataFileLines {
  ErrorNumber error = ErrorNumber::None;
  bool stale = false;
  std::vector<std::string> lines;
};
DataFileLines readDataFileLines(int fd, std::size_t longestLine);

// The system side of the devices. Every operation returns None on success or an error.
// Each write reaches the device when it is made (nothing is held back across calls), so a
// failure belongs to the call that caused it.
class DeviceBinding {
 public:
  enum class FileMode { Write, Read };
  virtual ~DeviceBinding() = default;
  // Opens a printer (1..Device::kPrinters) for this program alone: while it is open no other
  // program can open it, and a printer that another program holds is busy (DeviceTimeout) until
  // that one closes it. The hold lasts until closePrinter, across failed writes and their retries
  // too.
  virtual ErrorNumber openPrinter(int printer) = 0;
  // Sets `taken` to how many of `bytes` the printer accepted: all of them on success, on a
  // failure the bytes it took before failing. Those are on the printer and stay there.
  virtual ErrorNumber writePrinter(std::string_view bytes, std::size_t& taken) = 0;
  // Ends the copy written since openPrinter, for a printer that takes each copy whole (a print
  // command): None once it has it, or an error, after which the same whole copy is handed
  // again on the next call. A printer that takes bytes as they come has nothing left to do.
  virtual ErrorNumber finishPrinter() { return ErrorNumber::None; }
  // Lets the printer go; a copy not finished is dropped, never printed in part.
  virtual void closePrinter() = 0;
  // A file opened for Write replaces the file of that name only when closeFile commits it:
  // until then the old file (or no file) stands under the name, whatever happens to the
  // program, and two writers of one name leave one whole file.
  virtual ErrorNumber openFile(const std::string& name, FileMode mode) = 0;
  virtual ErrorNumber writeFile(std::string_view bytes) = 0;
  // One line of the file without its line end; InputPastEndOfFile past the end of the file.
  virtual ErrorNumber readFileLine(std::string& line) = 0;
  virtual bool atEndOfFile() = 0;
  // Closes the file; one opened for Write is committed under its name. A failure leaves the
  // file open and uncommitted, to be closed again (after recovery) or abandoned.
  virtual ErrorNumber closeFile() = 0;
  // Closes the file without committing what was written: the name keeps what it held.
  virtual void abandonFile() = 0;
  // Why the last operation that failed failed, in words for the user ("LPT1.PRN: permission
  // denied", "lpp: no such command", "deals/DEAL07: no such folder"); empty when it cannot say.
  virtual std::string failureReason() const { return {}; }
  // Runs `check` at least every kWatchIntervalMs while a printer or a data file is waited on
  // (a print command taking its copy, a device or a disk that takes nothing): the check may end
  // the program (ProgramEnd) or give the step up (GaveUp); either unwinds through the binding,
  // a print command's session stopped first.
  virtual void watchWhileWaiting(std::function<void()> check) { (void)check; }
  // Reads and writes data files of `form` from the next openFile on; until it is given a line
  // has no limit and a save's temporary file no name that marks it (DataFileForm).
  virtual void setDataFileForm(const DataFileForm& form) { (void)form; }
  // Reads the printer configuration again, so that a printer fixed there is used from the next
  // attempt on (a copy being handed goes whole to what the printer is now). Returns why the
  // configuration cannot be used, and then keeps the printers as they were.
  virtual std::optional<std::string> reloadPrinters() { return std::nullopt; }
};

}  // namespace console
