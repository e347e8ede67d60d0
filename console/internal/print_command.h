// A printer that is a print command (such as "lp -d frontdesk"): each copy is gathered while it is
// printed and handed whole to a fresh run of the command when the copy ends, one job per copy.
//
// The command is started from its words, never through a shell, in a session of its own (no
// controlling terminal, so it can neither read the keyboard nor draw on the screen); the copy is
// its standard input, its standard output and error go to /dev/null. A run that cannot be
// started, or does not end in time, is DeviceTimeout (24); one that ends with a failing status
// or is killed by a signal is DeviceFault (25). After a failure the copy stays, to be handed
// again whole; after a success it is gone, so it is never handed twice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/binding.h"
#include "console/errors.h"

namespace console {

// Runs `words` with `input` on its standard input and waits for it to end. Returns None when it
// ended with status 0, otherwise the printer error (DeviceTimeout or DeviceFault, as above). A
// run that is too slow is stopped (its whole session: SIGTERM, then SIGKILL) before this returns.
ErrorNumber runPrintCommand(const std::vector<std::string>& words, std::string_view input,
                            int timeoutMs);

// One printer's copy on its way to the print command.
class CommandPrinter {
 public:
  CommandPrinter(std::vector<std::string> words, int timeoutMs)
      : words_(std::move(words)), timeoutMs_(timeoutMs) {}

  // Adds bytes to the copy; the command sees nothing yet.
  void gather(std::string_view bytes) { copy_ += bytes; }
  // Hands the whole copy to a run of the command. 0: printed, the copy is gone. Otherwise the
  // error number, and the copy is kept for the next attempt. An empty copy runs nothing.
  ErrorNumber handCopy();

 private:
  std::vector<std::string> words_;
  int timeoutMs_;
  std::string copy_;
};

}  // namespace console
