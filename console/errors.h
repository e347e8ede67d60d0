// Numbered errors of a program: device and disk failures that the recovery did not treat, and
// errors of the program itself (an invalid number picture). They unwind to the program's runner,
// which shows the fatal error report.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The text of an error number; "Unprintable error" for a number the suite does not know.
constexpr std::string_view errorText(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 23: return "Line too long";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

// A final error: `number` names the cause, `place` says where it happened (for the report).
struct ProgramError {
  int number = 0;
  std::string place;
};

}  // namespace console
