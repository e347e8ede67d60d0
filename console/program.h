// Running a program's flow: in-process (tests, and the runner below) with the fatal error report,
// and on the real terminal for the programs' main functions.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/data_file_form.h"
#include "console/devices.h"
#include "console/screen.h"
#include "console/utf8.h"

namespace console {

// How every program begins: its device-error recovery installed, the console started (text
// mode, yellow on red, with a red border when `withBorder`, a cleared screen), and its title
// banner until the space bar.
void startProgram(Console& console, Channel& channel, const Banner& banner, bool withBorder);

// Runs a program's flow: a final error gives the fatal error report (the error's text, its
// place, "Hit any key to return to system", a key). Returns how the program ended.
ProgramEnd runFlow(Console& console, const std::function<void()>& flow);

// How the user's locale writes characters: UTF-8 when its character set is UTF-8, one byte a
// character otherwise. What a program reads from or writes to the system (file names, a file's
// lines, a listing) is in this set; the program holds text as UTF-8.
CharacterSet localeCharacterSet();

// What the runner needs to know of a program: its name for messages on standard error, the
// errors its recovery treats, and the form of its data files (for a program that keeps some).
struct ProgramIdentity {
  std::string_view name;
  TreatedErrors treated = TreatedErrors::PrinterErrors;
  DataFileForm dataFiles{};
};

// Sets up the user's terminal, runs `flow` on a Console with channel 1 bound to this system's
// devices, gives the terminal back as it was (whatever ended the flow), prints the program's
// farewell if it has one, and returns the process's exit status. Without a terminal on standard
// input and output it prints a one-line message on standard error and returns 1. The printers'
// print commands come from the machine's and the user's printer configuration; a line there that
// cannot be used is named on standard error (file and line) and the program returns 78.
int runProgram(const ProgramIdentity& program, const std::function<void(Console&, Channel&)>& flow);

// The lines of a program's help that tell the options runFromCommandLine answers for every
// program, after the program's own options.
inline constexpr std::string_view kSharedOptionsHelp =
    "  --printers     show where each printer prints and whether it can now, and end\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the program's version and end\n";

// The whole of a program's main: the command line answered first, without the terminal (`help`
// for -h/--help, -V/--version, the program's own `options`, then --printers), and when it asks
// for nothing of these the program run as runProgram runs it. Returns the process's exit status.
int runFromCommandLine(const ProgramIdentity& program, std::string_view help,
                       std::vector<ProgramOption> options,
                       const std::function<void(Console&, Channel&)>& flow, int argc,
                       const char* const* argv);

}  // namespace console
