// What the tests of channel 1, its recovery, the fatal report and the printer questions share:
// the four programs as the tests speak of them, colour checks, and a desk on a fake binding.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "console/program.h"
#include "tests/support/fake_binding.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

namespace test_support {

using console::PrinterReady;

using console::Cell;
using console::OutputQuestion;
using console::TreatedErrors;

namespace fs = std::filesystem;
using FileMode = DeviceBinding::FileMode;

inline std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}
inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Every cell of the row span has these colours.
inline ::testing::AssertionResult coloured(const Frame& frame, int row, int from, int to, int fg,
                                           int bg) {
  for (int c = from; c <= to; ++c) {
    const Cell& cell = frame.at(row, c);
    if (cell.foreground != fg || cell.background != bg) {
      return ::testing::AssertionFailure()
             << "cell (" << row << "," << c << ") is " << int{cell.foreground} << " on "
             << int{cell.background} << ", not " << fg << " on " << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

// The programs, as the tests speak of them, and what each one passes to the console.
enum class Program { Sorvane, Kelbrit, Tavrik, Olvenna };

inline TreatedErrors treatedBy(Program program) {
  return program == Program::Tavrik || program == Program::Olvenna
             ? TreatedErrors::PrinterErrors
             : TreatedErrors::DeviceAndDiskErrors;
}

// The screen-or-printer question as Tavrik (its printout choice, then the RETURN box below the
// cursor) and Olvenna (a cleared screen, its printer-ready box) ask it.
inline OutputQuestion outputQuestionOf(Console& console, Program program,
                                       const std::function<void()>& printoutChoice = {}) {
  if (program == Program::Tavrik) {
    return {false, [&console, printoutChoice] {
              if (printoutChoice) printoutChoice();
              waitPrinterReady(console, PrinterReady::ReturnBoxBelowCursor);
            }};
  }
  return {true, [&console] { waitPrinterReady(console, PrinterReady::BoxInCurrentColours); }};
}

inline const char* programName(Program program) {
  switch (program) {
    case Program::Sorvane:
      return "Sorvane";
    case Program::Kelbrit:
      return "Kelbrit";
    case Program::Tavrik:
      return "Tavrik";
    case Program::Olvenna:
      return "Olvenna";
  }
  return "?";
}

class DevicesTest : public ::testing::Test {
 protected:
  const Frame& screen() const { return console.frame(); }
  std::string row(int r) const { return rowText(console, r); }
  std::string at(int r, int from, int to) const { return rowText(console, r, from, to); }

  // The screen a Sorvane printout runs under: "Please wait......Printing" on row 12, the cursor
  // at column 1 of row 13.
  void showPrinting() {
    console.setColours(14, 0, 0);
    console.clearScreen();
    console.placeCursor(12, 28);
    console.writeLine("Please wait......Printing");
  }

  // The text of row `r` on the screen the user saw at the `wait`-th wait for a key (from 0), once
  // terminal.recordWaits() was called; empty when there was no such wait.
  std::string rowAtWait(std::size_t wait, int r) const {
    const std::vector<Frame>& frames = terminal.framesAtWaits();
    return wait < frames.size() ? rowText(frames[wait], r, 1, kColumns) : std::string();
  }

  // The text of row `r` on the screen the user saw when the `enter`-th ENTER (from 0) was
  // pressed, once terminal.recordEnters() was called; empty when there was no such ENTER.
  std::string rowAtEnter(std::size_t enter, int r) const {
    const std::vector<Frame>& frames = terminal.framesAtEnters();
    return enter < frames.size() ? rowText(frames[enter], r, 1, kColumns) : std::string();
  }

  ScriptedTerminal terminal;
  Console console{terminal};
  FakeBinding binding;
};
}  // namespace test_support
