#include "console/program.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/exit_status.h"
#include "console/internal/tty/posix_terminal.h"
#include "console/printer_config.h"
#include "console/printer_report.h"
#include "console/system_binding.h"
#include "console/utf8.h"

namespace console {

// --- starting a program ---

void startProgram(Console& console, Channel& channel, const Banner& banner, bool withBorder) {
  installRecovery(channel.recovery());
  startConsole(console, withBorder);
  showTitleBanner(console, banner);
}

// --- running a program's flow ---

namespace {

void showFatalReport(Console& console, const ProgramError& error) {
  std::string report(errorText(error.number));
  if (!error.place.empty()) report += " in " + error.place;
  console.lineEnd();
  console.writeLine(report);
  console.writeText("Hit any key to return to system");
}

}  // namespace

ProgramEnd runFlow(Console& console, const std::function<void()>& flow) {
  try {
    flow();
    return ProgramEnd{kFinishedStatus, ""};
  } catch (const ProgramEnd& end) {
    return end;
  } catch (const ProgramError& error) {
    showFatalReport(console, error);
  }
  try {
    console.waitKey();
  } catch (const ProgramEnd&) {
    // Input ended or the user broke off: the program ends all the same.
  }
  return ProgramEnd{kUnrecoverableErrorStatus, ""};
}

// --- on the real terminal ---

CharacterSet localeCharacterSet() {
  return internal::localeIsUtf8() ? CharacterSet::Utf8 : CharacterSet::EightBit;
}

namespace {

// Runs the flow on the real terminal; the terminal is given back when this returns or throws.
ProgramEnd runOnTerminal(const ProgramIdentity& program, const PrinterCommands& printers,
                         const std::function<void(Console&, Channel&)>& flow) {
  const CharacterSet characterSet = localeCharacterSet();
  internal::PosixTerminal terminal(STDIN_FILENO, STDOUT_FILENO, characterSet);
  Console console(terminal);
  std::unique_ptr<DeviceBinding> binding = makeSystemBinding(
      printers,
      [](PrinterCommands& commands) { return loadPrinterConfig(printerConfigFiles(), commands); });
  binding->setDataFileForm(program.dataFiles);
  // While a device keeps the program waiting, CTRL+C and the ending signals act, and ESC gives
  // the copy up.
  binding->watchWhileWaiting([&console] {
    if (console.pollKey() == keys::kEscape) throw GaveUp{};
  });
  Channel channel(console, *binding, program.treated, characterSet);
  try {
    return runFlow(console, [&] { flow(console, channel); });
  } catch (const ProgramEnd& end) {
    return end;
  }
}

}  // namespace

int runProgram(const ProgramIdentity& program,
               const std::function<void(Console&, Channel&)>& flow) {
  const std::string name(program.name);
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal; standard input and output must be a terminal\n",
                 name.c_str());
    return kNoTerminalStatus;
  }
  // A printer configuration that cannot be used stops the program before it takes the screen,
  // rather than printing somewhere the user did not mean.
  PrinterCommands printers;
  if (std::optional<PrinterConfigError> error = loadPrinterConfig(printerConfigFiles(), printers)) {
    std::fputs(printerConfigErrorLine(name, *error).c_str(), stderr);
    return kConfigErrorStatus;
  }
  ProgramEnd end;
  try {
    end = runOnTerminal(program, printers, flow);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error: %s\n", name.c_str(),
                 withControlsShown(error.what()).c_str());
    return kInternalErrorStatus;
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error\n", name.c_str());
    return kInternalErrorStatus;
  }
  if (!end.farewell.empty()) {
    std::fputs(end.farewell.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
  return end.status;
}

int runFromCommandLine(const ProgramIdentity& program, std::string_view help,
                       std::vector<ProgramOption> options,
                       const std::function<void(Console&, Channel&)>& flow, int argc,
                       const char* const* argv) {
  options.push_back(printersOption(program.name));
  if (const std::optional<int> status =
          answerCommandLine({program.name, help, std::move(options)}, argc, argv)) {
    return *status;
  }
  return runProgram(program, flow);
}

}  // namespace console
