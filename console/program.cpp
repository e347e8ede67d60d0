#include "console/program.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/posix_terminal.h"

namespace console {

namespace {

constexpr int kNoTerminalStatus = 1;
constexpr int kInternalErrorStatus = 70;  // EX_SOFTWARE

const char* programName(Program program) {
  switch (program) {
    case Program::Sorvane:
      return "sorvane";
    case Program::Kelbrit:
      return "kelbrit";
    case Program::Tavrik:
      return "tavrik";
    case Program::Olvenna:
      return "olvenna";
  }
  return "program";
}

// Runs the flow on the real terminal; the terminal is given back when this returns or throws.
ProgramEnd runOnTerminal(Program program, const std::function<void(Console&, Channel&)>& flow) {
  PosixTerminal terminal;
  Console console(terminal);
  std::unique_ptr<DeviceBinding> binding = makeSystemBinding();
  Channel channel(console, *binding, program);
  try {
    return runFlow(console, [&] { flow(console, channel); });
  } catch (const ProgramEnd& end) {
    return end;
  }
}

}  // namespace

int runProgram(Program program, const std::function<void(Console&, Channel&)>& flow) {
  const char* name = programName(program);
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal; standard input and output must be a terminal\n",
                 name);
    return kNoTerminalStatus;
  }
  ProgramEnd end;
  try {
    end = runOnTerminal(program, flow);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error: %s\n", name, error.what());
    return kInternalErrorStatus;
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error\n", name);
    return kInternalErrorStatus;
  }
  if (!end.farewell.empty()) {
    std::fputs(end.farewell.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  return end.status;
}

}  // namespace console
