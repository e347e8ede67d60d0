#include "console/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/suite_version.h"
#include "console/utf8.h"

namespace console {

namespace {

constexpr int kOutputFailedStatus = 1;

// Writes all of `text` to `fd`; 0 or the errno of the write that failed.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A closed pipe (`sorvane --list | head`) is a write error to report, not a signal that ends the
// program without a word.
class BrokenPipeIgnored {
 public:
  BrokenPipeIgnored() { previous_ = std::signal(SIGPIPE, SIG_IGN); }
  ~BrokenPipeIgnored() { std::signal(SIGPIPE, previous_); }
  BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
  BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

 private:
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace

std::string versionLine(std::string_view program) {
  return std::string(program) + " (" SUITE_PACKAGE_NAME ") " SUITE_VERSION "\n";
}

CommandOutput usageError(std::string_view program, std::string_view problem) {
  const std::string name(program);
  return {"", name + ": " + std::string(problem) + "; see '" + name + " --help'\n",
          kUsageErrorStatus};
}

std::string notTaken(std::string_view argument) {
  const bool option = argument.size() > 1 && argument.front() == '-';
  return std::string(option ? "unknown option '" : "unexpected argument '") +
         withControlsShown(argument) + "'";
}

std::optional<CommandOutput> answerArguments(const CommandLineProgram& program,
                                             std::span<const std::string> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  const std::span<const std::string> rest = arguments.subspan(1);
  for (const ProgramCommand& command : program.commands) {
    if (first == command.option) return command.run(rest);
  }
  if (first != "--help" && first != "--version") return usageError(program.name, notTaken(first));
  if (!rest.empty()) return usageError(program.name, notTaken(rest.front()));
  if (first == "--help") return CommandOutput{std::string(program.help), "", 0};
  return CommandOutput{versionLine(program.name), "", 0};
}

std::optional<int> answerCommandLine(const CommandLineProgram& program, int argc,
                                     const char* const* argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<CommandOutput> answer = answerArguments(program, arguments);
  if (!answer) return std::nullopt;
  BrokenPipeIgnored quietPipe;
  int status = answer->status;
  if (const int error = writeAll(STDOUT_FILENO, answer->out); error != 0) {
    answer->err +=
        std::string(program.name) + ": cannot write the output: " + std::strerror(error) + "\n";
    status = kOutputFailedStatus;
  }
  writeAll(STDERR_FILENO, answer->err);
  return status;
}

}  // namespace console
