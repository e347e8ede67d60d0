// A program's command line, answered before anything touches the terminal: --help, --version,
// the commands a program adds (Sorvane's --list), and a one-line message for anything else.
// Without arguments the program starts on the terminal as usual.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// What answering a command line gives: the text for standard output and for standard error, and
// the process's exit status.
struct CommandOutput {
  std::string out;
  std::string err;
  int status = 0;
};

inline constexpr int kUsageErrorStatus = 2;

// A command a program adds: its option, and what it does with the arguments that follow it.
struct ProgramCommand {
  std::string_view option;
  std::function<CommandOutput(std::span<const std::string> rest)> run;
};

// What the command line of a program knows of it: its name, the text --help prints, and its
// own commands.
struct CommandLineProgram {
  std::string_view name;
  std::string_view help;
  std::vector<ProgramCommand> commands;
};

// "<name> (dealer-suite) <version>": the suite's version, from the build.
std::string versionLine(std::string_view program);

// The one-line answer to a command line a program does not take: "<name>: <problem>; see
// '<name> --help'", status 2.
CommandOutput usageError(std::string_view program, std::string_view problem);
// The problem of an argument that is not taken: an unknown option (it begins with "-") or an
// unexpected argument, its control characters shown as "?".
std::string notTaken(std::string_view argument);

// The answer to `arguments` (without the program's own name); nothing when there are none, so
// the program starts.
std::optional<CommandOutput> answerArguments(const CommandLineProgram& program,
                                             std::span<const std::string> arguments);

// answerArguments on the process's arguments, its texts written to standard output and standard
// error. Returns the exit status, or nothing when the program is to start. Output that cannot be
// written (a full disk, a closed pipe) is reported on standard error and gives status 1.
std::optional<int> answerCommandLine(const CommandLineProgram& program, int argc,
                                     const char* const* argv);

}  // namespace console
