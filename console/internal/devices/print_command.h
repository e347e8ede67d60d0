// A printer that is a print command (such as "lp -d frontdesk"): each copy is gathered while it is
// printed and handed whole to a fresh run of the command when the copy ends, one job per copy.
//
// The command is started from its words, never through a shell, in a session of its own (no
// controlling terminal, so it can neither read the keyboard nor draw on the screen); the copy is
// its standard input, ending at its last form feed (line ends after it are not sent, as a print
// system would make a blank page of them); its standard output goes to /dev/null, and the first
// line of its standard error (read, bounded) is the reason shown when it fails. A run that
// cannot be started, or does not end in time, is DeviceTimeout (24); one that ends with a
// failing status, is killed by a signal, or whose copy no one read whole is DeviceFault (25).
// The copy is judged by whether it was taken: what the command leaves reading its input after
// it ended (a child in the background) is given the copy within the same limits. After a failure
// the copy stays, to be handed again whole; after a success it is gone, so it is never handed
// twice.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/binding.h"
#include "console/errors.h"

namespace console::internal {

// Runs `words` with `input` on its standard input and waits for it to end. Its error is None
// when it ended with status 0, otherwise the printer error (DeviceTimeout or DeviceFault, as
// above), with the reason in words: the command's first line on standard error, or else what
// became of it ("lpp: no such command", "lp: ended with status 1"). A run that is too slow is
// stopped (its whole session: SIGTERM, then SIGKILL) before this returns. `watch`, when given,
// runs at least every kWatchIntervalMs while the command is waited on; when it throws, the
// command's session is stopped before the exception goes on.
struct PrintOutcome {
  ErrorNumber error = ErrorNumber::None;
  std::string reason;
};
PrintOutcome runPrintCommandTelling(const std::vector<std::string>& words, std::string_view input,
                                    int timeoutMs, const std::function<void()>& watch = {});

// Runs `words` with nothing on its standard input, as runPrintCommandTelling runs a command, and
// keeps what it writes on its standard output and error together (at most 4 KiB): a question to
// the print system ("lpstat -p frontdesk"), bounded by `timeoutMs`.
struct QueryOutcome {
  PrintOutcome outcome;
  std::string output;
};
QueryOutcome runQueryCommand(const std::vector<std::string>& words, int timeoutMs);

// One printer's copy on its way to the print command.
class CommandPrinter {
 public:
  CommandPrinter(std::vector<std::string> words, int timeoutMs, std::function<void()> watch = {})
      : words_(std::move(words)), timeoutMs_(timeoutMs), watch_(std::move(watch)) {}

  // Adds bytes to the copy; the command sees nothing yet.
  void gather(std::string_view bytes) { copy_ += bytes; }
  // Hands the whole copy to a run of the command. 0: printed, the copy is gone. Otherwise the
  // error number, and the copy is kept for the next attempt. An empty copy runs nothing.
  ErrorNumber handCopy();
  // Why the last hand-over failed.
  const std::string& reason() const { return reason_; }
  // The copy gathered and not yet printed, moved out (for a printer bound elsewhere now).
  std::string takeCopy() { return std::move(copy_); }
  void setCopy(std::string copy) { copy_ = std::move(copy); }

 private:
  std::string reason_;
  std::vector<std::string> words_;
  int timeoutMs_;
  std::function<void()> watch_;
  std::string copy_;
};

}  // namespace console::internal
