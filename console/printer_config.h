// The printer configuration: which printer numbers hand their copies to a print command instead
// of appending them to the spool file LPTn.PRN.
//
// A configuration file holds one line a printer, "LPT1 = lp -d frontdesk"; blank lines and
// lines starting with "#" are comments, and so is a "#" that starts a word, up to the line end.
// The printer names are LPT1 to the last printer's (Device::kPrinters), in either case, with or
// without the colon. The command is split into words at blanks; a part in double quotes keeps its
// blanks ("-t \"Deal analysis\""), there are no other quotes or escapes. The words are run as they
// are, never through a shell. A line with nothing after "=" gives that printer its spool file back.
// A printer named twice in one file, a file that is not a regular file, one larger than 64 KiB and
// a line longer than 4 KiB are errors; a UTF-8 byte-order mark at the start is skipped. The
// machine's file is read first, the user's after it, so the user's lines win.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_commands.h"

namespace console {

inline constexpr std::size_t kLargestPrinterConfig = 65536;  // bytes of one file
inline constexpr std::size_t kLongestPrinterConfigLine =
    4096;  // bytes of one line, without its end

// The error as a program reports it on standard error: "PROGRAM: MESSAGE" and a line end.
std::string printerConfigErrorLine(std::string_view program, const PrinterConfigError& error);

// The words of a command line, split as above; nothing with `problem` set when a double quote
// is not closed.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view text,
                                                          std::string& problem);

// Takes the lines of one configuration file's `text` into `commands`, over what earlier files
// gave. `file` names the file in the error and in each printer's origin. Stops at the first line
// that cannot be used.
std::optional<PrinterConfigError> readPrinterConfig(std::string_view text, const std::string& file,
                                                    PrinterCommands& commands);

// The files read, in order: the machine's, then the user's in `xdgConfigHome` (when it is an
// absolute path) or else in `home`/.config. Either may be null or empty.
std::vector<std::string> printerConfigFiles(const char* xdgConfigHome, const char* home);
// The same for this process's environment; DEALER_SUITE_MACHINE_PRINTERS, when set, names the
// file read in place of the machine's.
std::vector<std::string> printerConfigFiles();

// Reads `files` in order into `commands`; a file that does not exist is skipped. Returns the
// first error: a line that cannot be used, or a file that is there but cannot be read or is not
// a regular file of at most kLargestPrinterConfig bytes. A named pipe or a device is never
// waited on, and no more than that is ever read.
std::optional<PrinterConfigError> loadPrinterConfig(const std::vector<std::string>& files,
                                                    PrinterCommands& commands);

}  // namespace console
