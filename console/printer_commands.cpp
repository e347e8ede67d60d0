/*
 * Keeps each printer's command and its origin in two parallel arrays, indexed by printer number
 * minus one and written together by setCommand, so originOf describes the command that commandOf
 * returns.
 */
#include "console/printer_commands.h"

#include <cstddef>
#include <utility>

#include "console/utf8.h"

namespace console {

const std::vector<std::string>& PrinterCommands::commandOf(int printer) const {
  // A number outside the range gets this static empty list, which reads as the spool file and
  // outlives the call.
  static const std::vector<std::string> kSpoolFile;
  if (printer < 1 || printer > Device::kPrinters) return kSpoolFile;
  return commands_[static_cast<std::size_t>(printer - 1)];
}

void PrinterCommands::setCommand(int printer, std::vector<std::string> words) {
  // The default origin replaces any earlier one, so a file's line is not credited with this
  // command.
  setCommand(printer, std::move(words), PrinterOrigin{});
}

void PrinterCommands::setCommand(int printer, std::vector<std::string> words,
                                 PrinterOrigin origin) {
  if (printer < 1 || printer > Device::kPrinters) return;
  commands_[static_cast<std::size_t>(printer - 1)] = std::move(words);
  origins_[static_cast<std::size_t>(printer - 1)] = std::move(origin);
}

const PrinterOrigin& PrinterCommands::originOf(int printer) const {
  static const PrinterOrigin kDefault;
  if (printer < 1 || printer > Device::kPrinters) return kDefault;
  return origins_[static_cast<std::size_t>(printer - 1)];
}

std::string PrinterConfigError::message() const {
  if (line == 0) return withControlsShown(file + ": " + reason);
  return withControlsShown(file + ", line " + std::to_string(line) + ": " + reason);
}

}  // namespace console
