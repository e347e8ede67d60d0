// What a program's command line is made of: the options a program takes, the arguments given,
// and what answering them gives. The command line (command_line.h) reads and answers them; an
// option that answers on its own (printer_report.h) needs these alone.
#pragma once

#include <functional>
#include <optional>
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
// the process's exit status. A command whose output grows with its input (a listing of saved
// files) gives `streamed` instead: it writes its texts through the streams as they are known and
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

}  // namespace console
