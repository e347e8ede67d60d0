// Numbered errors of a program: device and disk failures that the recovery did not treat, and
// errors of the program itself (an invalid number picture). They unwind to the program's runner,
// which shows the fatal error report.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The error numbers of the suite, by what they mean; `None` is success. The fatal report shows
// these numbers, and the device binding returns them.
enum class ErrorNumber : int {
  None = 0,
  IllegalFunctionCall = 5,
  Overflow = 6,
  DivisionByZero = 11,
  TypeMismatch = 13,
  LineTooLong = 23,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The text of an error; "Unprintable error" for a number the suite does not know.
constexpr std::string_view errorText(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::IllegalFunctionCall:
      return "Illegal function call";
    case ErrorNumber::Overflow:
      return "Overflow";
    case ErrorNumber::DivisionByZero:
      return "Division by zero";
    case ErrorNumber::TypeMismatch:
      return "Type mismatch";
    case ErrorNumber::LineTooLong:
      return "Line too long";
    case ErrorNumber::DeviceTimeout:
      return "Device timeout";
    case ErrorNumber::DeviceFault:
      return "Device fault";
    case ErrorNumber::OutOfPaper:
      return "Out of paper";
    case ErrorNumber::BadFileNameOrNumber:
      return "Bad file name or number";
    case ErrorNumber::FileNotFound:
      return "File not found";
    case ErrorNumber::DeviceIoError:
      return "Device I/O error";
    case ErrorNumber::DiskFull:
      return "Disk full";
    case ErrorNumber::InputPastEndOfFile:
      return "Input past end of file";
    case ErrorNumber::BadFileName:
      return "Bad file name";
    case ErrorNumber::TooManyFiles:
      return "Too many files";
    case ErrorNumber::DeviceUnavailable:
      return "Device unavailable";
    case ErrorNumber::PermissionDenied:
      return "Permission denied";
    case ErrorNumber::DiskNotReady:
      return "Disk not ready";
    case ErrorNumber::DiskMediaError:
      return "Disk-media error";
    case ErrorNumber::PathFileAccessError:
      return "Path/File access error";
    case ErrorNumber::PathNotFound:
      return "Path not found";
    case ErrorNumber::None:
      break;
  }
  return "Unprintable error";
}

// A final error: `number` names the cause, `place` says where it happened (for the report).
struct ProgramError {
  ErrorNumber number = ErrorNumber::None;
  std::string place;
};

// The user gave a device step up: ESC on an empty answer at a device message or at a question of
// a save. Channel 1 has let go of what it held (a copy not finished is not printed, a file being
// written is abandoned); it unwinds to where the printout or the save was asked for.
struct GaveUp {
  std::string place;
};

}  // namespace console
