// What `PROGRAM --printers` answers: one line a printer number, where its copies go (the spool
// file's full path, or the print command's words as they are run), which line of which printers
// file said so (or that it is the default), and whether it can print now.
//
//   LPT1 ready: spool file /home/ann/deals/LPT1.PRN (default)
//   LPT2 ready: command lp -d frontdesk (/etc/dealer-suite/printers, line 3)
//   LPT3 not ready: command lpp -d frontdesk (/etc/dealer-suite/printers, line 4); lpp: no such
//   command
//   LPT4 not ready: command lp -d back (/etc/dealer-suite/printers, line 5); back: no such queue
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_options.h"
#include "console/printer_config.h"

namespace console {

// What a printer's readiness depends on besides its configuration: the folder its spool file is
// in (the working folder), the PATH its print command is looked up in (nothing: unset), and the
// queues lp and lpr print on when their command names none (LPDEST, PRINTER).
struct PrinterSurroundings {
  std::string folder;
  std::optional<std::string> path;
  std::optional<std::string> lpDestination = {};
  std::optional<std::string> printer = {};
};

// The surroundings of this process: its working folder and its PATH.
PrinterSurroundings processSurroundings();

// Why printer `printer` cannot print now, or nothing when it can: a print command that is not
// found on the PATH or is not executable, a spool file that cannot be written or created. For
// the print system's own lp or lpr (its lpstat beside it), the print system is asked about the
// queue the command names (or the default one), all within 2 s: "frontdesk: no such queue",
// "frontdesk: queue stopped (Paused)", "the print system is not running", or "the print system
// did not answer within 2 s".
std::optional<std::string> printerProblem(const PrinterCommands& commands, int printer,
                                          const PrinterSurroundings& surroundings);

// The answer to --printers with the configuration `files`: a line a printer and status 0 when
// every printer can print, 1 otherwise; a configuration that cannot be used gives its error and 78.
CommandOutput answerPrinters(std::string_view program, const std::vector<std::string>& files,
                             const PrinterSurroundings& surroundings);

// --printers as an option of program `program`, for this process's configuration and
// surroundings; it stands alone.
ProgramOption printersOption(std::string_view program);

}  // namespace console
