// What the printer configuration gives: the print command of each printer number and the line
// that gave it, and the error of a configuration that cannot be used. Plain facts, which the
// system's binding takes and the configuration's reader (printer_config.h) fills.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/output_device.h"

namespace console {

// Where a printer was given its command: a file and its line; no file for the default.
struct PrinterOrigin {
  std::string file;
  int line = 0;
  bool isDefault() const { return file.empty(); }
};

// The print command of each printer number; an empty one prints to the spool file.
class PrinterCommands {
 public:
  // The words of printer `printer`'s command (1..Device::kPrinters); empty for a spool file.
  const std::vector<std::string>& commandOf(int printer) const;
  void setCommand(int printer, std::vector<std::string> words);
  void setCommand(int printer, std::vector<std::string> words, PrinterOrigin origin);
  bool hasCommand(int printer) const { return !commandOf(printer).empty(); }
  // The line that gave printer `printer` what it has; the default when none did.
  const PrinterOrigin& originOf(int printer) const;

 private:
  std::array<std::vector<std::string>, Device::kPrinters> commands_;
  std::array<PrinterOrigin, Device::kPrinters> origins_;
};

// A line of a configuration file that cannot be used, or a file that cannot be read (`line` 0).
struct PrinterConfigError {
  std::string file;
  int line = 0;
  std::string reason;
  // "FILE, line N: REASON", or "FILE: REASON" for the file as a whole; a control character in
  // either shown as "?", so the message is safe on a terminal.
  std::string message() const;
};

}  // namespace console
