#include "console/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/exit_status.h"
#include "console/internal/devices/system_io.h"
#include "console/suite_version.h"
#include "console/utf8.h"

namespace console {

namespace {

// Writes all of `text` to `fd`; 0 or the errno of the write that failed. The signal a closed
// pipe raises is held off meanwhile, so that the caller decides what the failure means.
int writeOutput(int fd, std::string_view text) {
  return internal::writeAll(fd, text, internal::kNoWait);
}

// A reader that has gone (`PROGRAM --list | head -1`) wanted no more: after what is still to
// go to standard error (`err`), the process ends without a word by the closed pipe's signal,
// its default action restored and the signal let through, as ls and cat do (status 141 in a
// shell).
void endQuietlyOnClosedPipe(std::string_view err) {
  writeOutput(STDERR_FILENO, err);
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
}

}  // namespace

bool GivenArguments::has(std::string_view option) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const Given& given) { return given.option == option; });
}

std::optional<std::string> GivenArguments::valueOf(std::string_view option) const {
  for (const Given& given : options) {
    if (given.option == option) return given.value;
  }
  return std::nullopt;
}

std::string versionLine(std::string_view program) {
  return std::string(program) + " (" SUITE_PACKAGE_NAME ") " SUITE_VERSION "\n";
}

CommandOutput usageError(std::string_view program, std::string_view problem) {
  const std::string name(program);
  return {"", name + ": " + std::string(problem) + "; see '" + name + " --help'\n",
          kUsageErrorStatus};
}

std::string notTaken(std::string_view argument) {
  return "unexpected argument '" + withControlsShown(argument) + "'";
}

namespace {

// A text of the command line in quotes, its control characters shown as "?".
std::string quoted(std::string_view text) { return "'" + withControlsShown(text) + "'"; }

// Every option of `program`: its own after the two that every program has.
std::vector<ProgramOption> optionTable(const CommandLineProgram& program) {
  std::vector<ProgramOption> table{
      {.name = "--help",
       .letter = 'h',
       .role = OptionRole::Standalone,
       .run =
           [help = program.help](const GivenArguments&) {
             return CommandOutput{std::string(help), "", kFinishedStatus};
           }},
      {.name = "--version",
       .letter = 'V',
       .role = OptionRole::Standalone,
       .run =
           [name = program.name](const GivenArguments&) {
             return CommandOutput{versionLine(name), "", kFinishedStatus};
           }},
  };
  table.insert(table.end(), program.options.begin(), program.options.end());
  return table;
}

// A command line read against the option table: the arguments, or the problem of the first one
// that is not taken.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const ProgramOption> table) : table_(table) {}

  std::optional<std::string> read(std::span<const std::string> arguments) {
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
      std::optional<std::string> problem;
      if (optionsEnded || !isOption(argument)) {
        given_.operands.push_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (argument.starts_with("--")) {
        problem = readLong(argument);
      } else {
        problem = readLetters(argument);
      }
      if (problem) return problem;
    }
    return std::nullopt;
  }

  GivenArguments& given() { return given_; }

  const ProgramOption* find(std::string_view name) const {
    for (const ProgramOption& option : table_) {
      if (option.name == name) return &option;
    }
    return nullptr;
  }

 private:
  static bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
  }

  std::optional<std::string> readLong(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const ProgramOption* option = find(name);
    if (option == nullptr) return "unknown option " + quoted(name);
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      if (!option->takesValue) return quoted(option->name) + " takes no value";
      value = argument.substr(equals + 1);
      if (!option->values.empty() &&
          std::find(option->values.begin(), option->values.end(), *value) == option->values.end()) {
        return quoted(option->name) + " takes " + valuesTaken(*option) + ", not " + quoted(*value);
      }
    }
    return add(*option, std::move(value), argument);
  }

  std::optional<std::string> readLetters(const std::string& argument) {
    for (const char letter : std::string_view(argument).substr(1)) {
      const auto option = std::find_if(table_.begin(), table_.end(), [&](const ProgramOption& o) {
        return o.letter != '\0' && o.letter == letter;
      });
      const std::string typed = std::string("-") + letter;
      if (option == table_.end()) return "unknown option " + quoted(typed);
      if (std::optional<std::string> problem = add(*option, std::nullopt, typed)) return problem;
    }
    return std::nullopt;
  }

  static std::string valuesTaken(const ProgramOption& option) {
    std::string text;
    for (std::size_t i = 0; i < option.values.size(); ++i) {
      if (i > 0) text += i + 1 == option.values.size() ? " or " : ", ";
      text += quoted(option.values[i]);
    }
    return text;
  }

  std::optional<std::string> add(const ProgramOption& option, std::optional<std::string> value,
                                 const std::string& typed) {
    if (given_.has(option.name)) return quoted(option.name) + " is given twice";
    given_.options.push_back({option.name, std::move(value), typed});
    return std::nullopt;
  }

  std::span<const ProgramOption> table_;
  GivenArguments given_;
};

// The first argument given besides the option `alone`, as it was typed.
std::string otherThan(const GivenArguments& given, std::string_view alone) {
  for (const GivenArguments::Given& option : given.options) {
    if (option.option != alone) return option.typed;
  }
  return given.operands.front();
}

}  // namespace

namespace {

// The answer to `arguments`, a streamed one not yet run.
std::optional<CommandOutput> answerBeforeStreaming(const CommandLineProgram& program,
                                                   std::span<const std::string> arguments) {
  const std::vector<ProgramOption> table = optionTable(program);
  ArgumentReader reader(table);
  if (std::optional<std::string> problem = reader.read(arguments)) {
    return usageError(program.name, *problem);
  }
  const GivenArguments& given = reader.given();
  const ProgramOption* command = nullptr;
  for (const GivenArguments::Given& option : given.options) {
    const ProgramOption& entry = *reader.find(option.option);
    const bool others = given.options.size() > 1 || !given.operands.empty();
    if (entry.role == OptionRole::Standalone && others) {
      return usageError(program.name, quoted(entry.name) + " stands alone, not with " +
                                          quoted(otherThan(given, entry.name)));
    }
    if (entry.role == OptionRole::Modifier && !given.has(entry.needs)) {
      return usageError(program.name, quoted(entry.name) + " needs " + quoted(entry.needs));
    }
    if (entry.role != OptionRole::Modifier) {
      if (command != nullptr) {
        return usageError(program.name,
                          quoted(entry.name) + " does not go with " + quoted(command->name));
      }
      command = &entry;
    }
  }
  if (command != nullptr) return command->run(given);
  if (!given.operands.empty()) return usageError(program.name, notTaken(given.operands.front()));
  return std::nullopt;
}

// The message that ends a command's output when standard output cannot be written.
std::string cannotWrite(std::string_view program, int error) {
  return std::string(program) + ": cannot write the output: " + std::strerror(error) + "\n";
}

}  // namespace

std::optional<CommandOutput> answerArguments(const CommandLineProgram& program,
                                             std::span<const std::string> arguments) {
  std::optional<CommandOutput> answer = answerBeforeStreaming(program, arguments);
  if (!answer || !answer->streamed) return answer;
  const auto gatherInto = [](std::string& text) {
    return [&text](std::string_view piece) {
      text += piece;
      return 0;
    };
  };
  const StreamedResult result =
      answer->streamed(OutputStreams{gatherInto(answer->out), gatherInto(answer->err)});
  answer->status = result.status;
  answer->streamed = nullptr;
  return answer;
}

namespace {

// Runs a streamed answer on standard output and standard error. Standard error is written as
// its lines come, whatever befell standard output.
int writeStreamed(std::string_view program, const CommandOutput& answer) {
  const OutputStreams streams{
      [](std::string_view piece) { return writeOutput(STDOUT_FILENO, piece); },
      [](std::string_view piece) {
        writeOutput(STDERR_FILENO, piece);
        return 0;
      }};
  const StreamedResult result = answer.streamed(streams);
  if (result.outputError == 0) return result.status;
  if (result.outputError == EPIPE) {
    endQuietlyOnClosedPipe("");
    return kClosedPipeStatus;
  }
  writeOutput(STDERR_FILENO, cannotWrite(program, result.outputError));
  return kOutputFailedStatus;
}

}  // namespace

std::optional<int> answerCommandLine(const CommandLineProgram& program, int argc,
                                     const char* const* argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<CommandOutput> answer = answerBeforeStreaming(program, arguments);
  if (!answer) return std::nullopt;
  if (answer->streamed) return writeStreamed(program.name, *answer);
  int status = answer->status;
  const int error = writeOutput(STDOUT_FILENO, answer->out);
  if (error == EPIPE) {
    endQuietlyOnClosedPipe(answer->err);
    return kClosedPipeStatus;
  }
  if (error != 0) {
    answer->err += cannotWrite(program.name, error);
    status = kOutputFailedStatus;
  }
  writeOutput(STDERR_FILENO, answer->err);
  return status;
}

}  // namespace console
