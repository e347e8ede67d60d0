// The binding of this system's devices (binding.h), as a program starts it: its spool files and
// data files, and the print commands that the printer configuration names.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/binding.h"
#include "console/device_waits.h"
#include "console/printer_commands.h"

namespace console {

// The binding of this system: "LPTn:" appends to the spool file LPTn.PRN in the current
// directory (a user links that name to a real printer device), holding an exclusive advisory
// lock (flock) on it while it is open; data files by their names.
std::unique_ptr<DeviceBinding> makeSystemBinding();
// The same, with the printers that `commands` names handing each copy whole to their print
// command when the copy is finished (print_command.h); those have no spool file and no lock, as
// the print system keeps the jobs of several desks apart.
std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands);
// How the printers are read again when the user answers a printer's message: into the commands
// given, returning the error that makes the configuration unusable.
using PrinterReload = std::function<std::optional<PrinterConfigError>(PrinterCommands&)>;
// The same, reading the printers again by `reload` at each printer message's answer.
std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands,
                                                 PrinterReload reload);

// The same binding with the spool files, and data file names that are not absolute, taken
// relative to `directory` instead of the current directory (for tests).
std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 int printerTimeoutMs = kPrinterTimeoutMs);
// With print commands, which may take `commandTimeoutMs` (for tests).
std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 const PrinterCommands& commands,
                                                 int printerTimeoutMs = kPrinterTimeoutMs,
                                                 int commandTimeoutMs = kPrintCommandTimeoutMs,
                                                 PrinterReload reload = {});

}  // namespace console
