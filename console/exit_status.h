// The exit statuses of the four programs, each named by what it tells the caller. Several
// meanings share a number (1 above all); the names keep them apart in the code.
#pragma once

#include <csignal>

namespace console {

// The program was ended from its own last question, or an option was answered.
inline constexpr int kFinishedStatus = 0;

// Standard input or output is not a terminal.
inline constexpr int kNoTerminalStatus = 1;
// An error the program cannot recover from ended it, after its report.
inline constexpr int kUnrecoverableErrorStatus = 1;
// The answer to an option cannot be written (a full disk, a broken device).
inline constexpr int kOutputFailedStatus = 1;
// The answer's reader closed its pipe and the signal did not end the program: the status a
// shell gives a program that SIGPIPE ended.
inline constexpr int kClosedPipeStatus = 128 + SIGPIPE;
// The folder to be listed cannot be read.
inline constexpr int kFolderUnreadableStatus = 1;
// A printer cannot print now (the answer to the printer report).
inline constexpr int kPrinterNotReadyStatus = 1;

// An option or an argument that the program does not take.
inline constexpr int kUsageErrorStatus = 2;
// An internal error (EX_SOFTWARE).
inline constexpr int kInternalErrorStatus = 70;
// A printer configuration that cannot be used (EX_CONFIG).
inline constexpr int kConfigErrorStatus = 78;

// Ended by a signal: 128 and the signal's number, as a shell reports it.
constexpr int signalStatus(int signal) { return 128 + signal; }
// End of input, or the terminal hung up: as after SIGHUP.
inline constexpr int kHangUpStatus = signalStatus(1);
// The user broke off with Ctrl+Break: as after SIGINT.
inline constexpr int kBreakStatus = signalStatus(2);

}  // namespace console
