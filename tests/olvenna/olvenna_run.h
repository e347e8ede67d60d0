// A whole run of Olvenna in the test process: scripted keys, the screen seen at every wait for a
// key, and a fake printer.
#pragma once

#include <string>
#include <string_view>

#include "olvenna/olvenna.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_run.h"

namespace olvenna::testing {

using test_support::enterPauses;
using test_support::placed;
using test_support::trimmedRow;

// The keys that leave the program at its menu: the exit entry's number, then ENTER.
inline const std::string kLeaveAtMenu = std::to_string(exitEntry()) + "\r";

struct OlvennaRun : test_support::ScriptedRun {
  OlvennaRun() { terminal.recordWaits(); }

  // Runs the program on `keys`; a script that runs out while the program waits throws
  // test_support::ScriptExhausted, leaving the console as it was at that wait.
  console::ProgramEnd run(std::string_view keys) { return ScriptedRun::run(keys, runOlvenna); }
};

}  // namespace olvenna::testing
