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

// What the row under a recovery message says: why the step failed (in words, from the system's
// error) and what ESC on an empty answer gives up.
struct FailureReason {
  std::string why;
  std::string_view givesUp = "ESC gives up this copy";
};

inline constexpr std::string_view kGivesUpCopy = "ESC gives up this copy";
inline constexpr std::string_view kGivesUpSave = "ESC gives up the save";
inline constexpr std::string_view kGivesUpRetrieval = "ESC gives up the retrieval";

// The row under a message: `reason.why`, then what ESC gives up at its end, in `columns`
// characters. A reason too long for the row is cut after a word and ends with "…"; one that
// already ends a sentence gets no second period. A character that is not printable in one cell
// is shown as "?".
std::string reasonRowText(const FailureReason& reason, int columns = kColumns);

// The device-error recovery of one program.
class Recovery {
 public:
  Recovery(Console& console, TreatedErrors treated);
  void install();
  // Runs in place of a failed device step. For a treated number: shows the program's message at
  // the cursor and the reason on the row below it (the row above on the last row), reads the
  // answer, puts every row it covered back as it was with the cursor where the message began, and
  // returns the answer (the new file name after the two new-name messages, otherwise unused);
  // the caller then retries the step from its start. ESC on an empty answer throws GaveUp
  // instead. For an untreated number: switches the recovery off and throws
  // ProgramError{number, place}.
  std::string recoverDeviceError(ErrorNumber number, std::string_view place,
                                 const FailureReason& reason = {});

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
