#include "console/exit_status.h"
#include "console/program.h"

namespace console {

// --- starting a program ---

void startProgram(Console& console, Channel& channel, const Banner& banner, bool withBorder) {
  installRecovery(channel.recovery());
  startConsole(console, withBorder);
  showTitleBanner(console, banner);
}

// --- running a program ---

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

}  // namespace console
