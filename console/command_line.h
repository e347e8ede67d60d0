// A program's command line, answered before anything touches the terminal: -h/--help,
// -V/--version, the options a program adds (Sorvane's --list), and a one-line message for
// anything else. Without arguments the program starts on the terminal as usual.
//
// Options are read as GNU tools read them: in any order, mixed with the other arguments; a long
// option's value after "=" ("--list=deals"); one-letter options alone or together ("-h"); "--"
// ends the options, so an argument after it is never one. Each option is one entry of a table.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Where a command that writes as it goes sends its texts: each call writes one piece to standard
// output or to standard error and gives 0 or the errno of the write that failed.
struct OutputStreams {
  std::function<int(std::string_view)> out;
  std::function<int(std::string_view)> err;
};

// What answering a command line gives: the text for standard output and for standard error, and
// the process's exit status. A command whose output grows with its input (Sorvane's listing)
// gives `streamed` instead: it writes its texts through the streams as they are known and
// returns the exit status; a failed write to standard output ends it, with the write's errno as
// `outputError`.
struct StreamedResult {
  int status = 0;
  int outputError = 0;
};
struct CommandOutput {
  std::string out;
  std::string err;
  int status = 0;
  std::function<StreamedResult(const OutputStreams&)> streamed{};
};

// A command line once it is read: the options given, each by its long name with the value given
// after "=" if any, and the other arguments (operands) in their order.
struct GivenArguments {
  struct Given {
    std::string_view option;
    std::optional<std::string> value;
    std::string typed;  // as it was typed, for messages
  };
  std::vector<Given> options;
  std::vector<std::string> operands;

  bool has(std::string_view option) const;
  // The value given after "=", or nothing when the option was given without one (or not at all).
  std::optional<std::string> valueOf(std::string_view option) const;
};

enum class OptionRole {
  // Answered on its own: nothing else may be given with it (--help, --version).
  Standalone,
  // Does the program's work instead of starting it, with its modifiers and the operands.
  Command,
  // Changes what a command does; given without that command it is a mistake.
  Modifier,
};

// One option of a program.
struct ProgramOption {
  std::string_view name;  // "--list"
  char letter = '\0';     // 'h' for "-h"; '\0' for none
  OptionRole role = OptionRole::Modifier;
  // Whether it takes a value after "=", and when `values` is not empty the only values it takes.
  bool takesValue = false;
  std::vector<std::string_view> values{};
  // A modifier's command.
  std::string_view needs{};
  // What a standalone option or a command answers.
  std::function<CommandOutput(const GivenArguments&)> run{};
};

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
