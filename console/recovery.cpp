/*
 * Decides whether a failed device step can be put right by the user. The error number is looked up
 * in a fixed set of messages, narrowed by which errors the program treats; a match is asked on the
 * console and the answer goes back to the caller, while anything else leaves as a thrown
 * ProgramError. Until install has run, every error takes the second way.
 */
#include "console/recovery.h"

#include <optional>

#include "console/entry.h"

namespace console {

namespace {

// --- the recovery's messages ---

struct Treatment {
  std::string_view message;
  // Set for the two messages that ask for a new file name; keep these in step with asksNewName in
  // recovery.h.
  bool questionMark = false;
};

constexpr Treatment kDeviceNotReady{"DEVICE NOT READY. FIX AND PRESS ENTER."};
constexpr Treatment kFileNotFound{"FILE NOT FOUND. NEW FILE NAME", true};
constexpr Treatment kBadDisk{"BAD DISK. REPLACE AND PRESS ENTER."};
constexpr Treatment kDiskFull{"DISK FULL. REPLACE AND PRESS ENTER."};
constexpr Treatment kBadFileName{"BAD FILE NAME. NEW FILE NAME", true};
constexpr Treatment kWriteProtected{"DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."};
constexpr Treatment kDiskNotReady{"DISK NOT READY. FIX AND PRESS ENTER."};

// What a program does with an error number; nothing for a number it does not treat.
std::optional<Treatment> treatmentOf(TreatedErrors treated, ErrorNumber number) {
  // The printer errors are matched before the treated set is looked at, because both sets include
  // them.
  switch (number) {
    case ErrorNumber::DeviceTimeout:
    case ErrorNumber::DeviceFault:
    case ErrorNumber::OutOfPaper:
      return kDeviceNotReady;
    default:
      break;
  }
  if (treated == TreatedErrors::PrinterErrors) return std::nullopt;
  switch (number) {
    case ErrorNumber::FileNotFound:
      return kFileNotFound;
    case ErrorNumber::DeviceIoError:
    case ErrorNumber::DiskMediaError:
      return kBadDisk;
    case ErrorNumber::DiskFull:
    case ErrorNumber::TooManyFiles:
      return kDiskFull;
    case ErrorNumber::BadFileName:
      return kBadFileName;
    case ErrorNumber::PermissionDenied:
      return kWriteProtected;
    case ErrorNumber::DiskNotReady:
      return kDiskNotReady;
    default:
      return std::nullopt;
  }
}

}  // namespace

// --- recovery ---

Recovery::Recovery(Console& console, TreatedErrors treated)
    : console_(console), treated_(treated) {}

void Recovery::install() { installed_ = true; }

void installRecovery(Recovery& recovery) { recovery.install(); }

std::string Recovery::recoverDeviceError(ErrorNumber number, std::string_view place) {
  if (installed_) {
    if (std::optional<Treatment> treatment = treatmentOf(treated_, number)) {
      return askText(console_, treatment->message, treatment->questionMark);
    }
  }
  // Switched off before the throw, so a further device error would also throw instead of asking
  // the user again.
  installed_ = false;
  throw ProgramError{number, std::string(place)};
}

}  // namespace console
