// A program's command line, answered before anything touches the terminal: -h/--help,
// -V/--version, the options a program adds (a listing of its files, say), and a one-line message
// for anything else. Without arguments the program starts on the terminal as usual.
//
// Options are read as GNU tools read them: in any order, mixed with the other arguments; a long
// option's value after "=" ("--list=deals"); one-letter options alone or together ("-h"); "--"
// ends the options, so an argument after it is never one. Each option is one entry of a table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_options.h"

namespace console {

// What the command line of a program knows of it: its name, the text --help prints, and its
// own options besides -h/--help and -V/--version.
struct CommandLineProgram {
  std::string_view name;
  std::string_view help;
  std::vector<ProgramOption> options;
};

// "<name> (dealer-suite) <version>": the suite's version, from the build.
std::string versionLine(std::string_view program);

// The one-line answer to a command line a program does not take: "<name>: <problem>; see
// '<name> --help'", status 2.
CommandOutput usageError(std::string_view program, std::string_view problem);
// The problem of an operand that is not taken: "unexpected argument '<argument>'", its control
// characters shown as "?".
std::string notTaken(std::string_view argument);

// The answer to `arguments` (without the program's own name); nothing when there are none (or
// only "--"), so the program starts. A streamed answer is run here, its texts gathered into
// `out` and `err`.
std::optional<CommandOutput> answerArguments(const CommandLineProgram& program,
                                             std::span<const std::string> arguments);

// answerArguments on the process's arguments, its texts written to standard output and standard
// error. Returns the exit status, or nothing when the program is to start. Output that cannot be
// written (a full disk) is reported on standard error and gives status 1; output whose reader
// closed its pipe ends the program without a word, by SIGPIPE, as ls and cat end.
std::optional<int> answerCommandLine(const CommandLineProgram& program, int argc,
                                     const char* const* argv);

}  // namespace console
