// The device-error recovery: a treated error shows its message and waits for the user, then the
// failed step runs again; an untreated one ends the program with the fatal error report.
#pragma once

#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/screen.h"

namespace console {

// Which numbered errors the recovery treats: the printer errors alone (timeout, fault, out of
// paper), or every device and disk error of the table, the data file's included.
enum class TreatedErrors { PrinterErrors, DeviceAndDiskErrors };

// The device-error recovery of one program.
class Recovery {
 public:
  Recovery(Console& console, TreatedErrors treated);
  void install();
  // Runs in place of a failed device step. For a treated number: shows the program's message at
  // the cursor, reads the answer, and returns it (the new file name after the two new-name
  // messages, otherwise unused); the caller then retries the step from its start. For an
  // untreated number: switches the recovery off and throws ProgramError{number, place}.
  std::string recoverDeviceError(ErrorNumber number, std::string_view place);

 private:
  Console& console_;
  TreatedErrors treated_;
  bool installed_ = false;
};

void installRecovery(Recovery& recovery);

// Whether the recovery's answer to an error is a new file name ("FILE NOT FOUND", "BAD FILE NAME").
constexpr bool asksNewName(ErrorNumber number) {
  return number == ErrorNumber::FileNotFound || number == ErrorNumber::BadFileName;
}

}  // namespace console
