// A program's flow run in the test process: keys from the scripted terminal, the Console on it,
// channel 1 on a fake binding, and the run through runFlow, so that a final error ends in the
// fatal error report as it does for the user.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "console/channel.h"
#include "console/program.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

namespace test_support {

using console::Channel;
using console::ProgramEnd;
using console::TreatedErrors;

struct ScriptedRun {
  using Flow = std::function<void(Console&, Channel&)>;

  explicit ScriptedRun(TreatedErrors treated = TreatedErrors::PrinterErrors)
      : channel(console, binding, treated) {}

  ScriptedTerminal terminal;
  Console console{terminal};
  FakeBinding binding;
  Channel channel;

  // Runs `flow` on the keys typed so far; returns how it ended. A script that runs out while the
  // flow waits for a key throws ScriptExhausted, leaving the screen of that wait.
  ProgramEnd run(const Flow& flow) {
    return runFlow(console, [&] { flow(console, channel); });
  }
  // Types `keys`, then runs `flow` on them.
  ProgramEnd run(std::string_view keys, const Flow& flow) {
    terminal.type(keys);
    return run(flow);
  }

  // From now on, keeps the screen (with the cursor where the console has it) as it stands at
  // each attempt to write to a printer; screenAtTheLastPrinterWrite() is the latest.
  void recordPrinterWrites() {
    binding.onAttempt([this](const FakeBinding::Attempt& attempt) {
      if (attempt.operation != FakeBinding::Operation::WritePrinter) return;
      atLastWrite_ = console.frame();
      atLastWrite_.cursorRow = console.row();
      atLastWrite_.cursorColumn = console.column();
    });
  }
  const Frame& screenAtTheLastPrinterWrite() const { return atLastWrite_; }

 private:
  Frame atLastWrite_;
};

// The frames recorded at the waits (ScriptedTerminal::recordWaits) that show the ENTER pause, in
// order.
inline std::vector<Frame> enterPauses(const ScriptedTerminal& terminal) {
  std::vector<Frame> frames;
  for (const Frame& frame : terminal.framesAtWaits()) {
    if (showsEnterPause(frame)) frames.push_back(frame);
  }
  return frames;
}

}  // namespace test_support
