// A whole run of Olvenna in the test process: scripted keys, the screen seen at every wait for a
// key, and a fake printer.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/devices.h"
#include "console/program.h"
#include "console/scripted_terminal.h"
#include "console/utf8.h"
#include "olvenna/olvenna.h"
#include "support/fake_binding.h"

namespace olvenna::testing {

// The scripted terminal, also keeping the frame the user saw each time the program waited for a
// key (the screen at every question and pause, in order).
class RecordingTerminal final : public console::Terminal {
 public:
  void type(std::string_view keys) { script_.type(keys); }
  void press(const console::Key& key) { script_.press(key); }

  void present(const console::Frame& frame) override { script_.present(frame); }
  console::Key readKey(int timeoutMs) override {
    if (timeoutMs < 0) waits_.push_back(script_.lastFrame());
    return script_.readKey(timeoutMs);
  }
  void flushInput() override { script_.flushInput(); }
  void bell() override { script_.bell(); }
  void pause(int milliseconds) override { script_.pause(milliseconds); }

  const std::vector<console::Frame>& waits() const { return waits_; }

 private:
  console::ScriptedTerminal script_;
  std::vector<console::Frame> waits_;
};

struct OlvennaRun {
  RecordingTerminal terminal;
  console::Console console{terminal};
  console::FakeBinding binding;
  console::Channel channel{console, binding, console::TreatedErrors::PrinterErrors};

  // Runs the program on `keys`; a script that runs out while the program waits throws
  // console::ScriptExhausted, leaving the console as it was at that wait.
  console::ProgramEnd run(std::string_view keys) {
    terminal.type(keys);
    return console::runFlow(console, [this] { runOlvenna(console, channel); });
  }
};

// The characters of a row of a frame, without trailing blanks.
inline std::string rowOf(const console::Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column) text += console::encodeUtf8(frame.at(row, column).ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline std::string rowOf(const console::Console& console, int row) { return rowOf(console.frame(), row); }

// A row made of texts placed at columns (in increasing order), blanks between them, without
// trailing blanks (like rowOf).
inline std::string placed(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string row;
  int column = 1;
  for (const auto& [at, text] : pieces) {
    EXPECT_GE(at, column) << "pieces overlap at column " << at;
    for (; column < at; ++column) row += ' ';
    row += text;
    column += static_cast<int>(console::characterCount(text));
  }
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

inline bool showsEnterPause(const console::Frame& frame) {
  return rowOf(frame, 21) == placed({{28, "\u2551 Press ENTER to continue \u2551"}});
}

// The frames seen at the ENTER pauses, in order.
inline std::vector<console::Frame> enterPauses(const RecordingTerminal& terminal) {
  std::vector<console::Frame> frames;
  for (const console::Frame& frame : terminal.waits()) {
    if (showsEnterPause(frame)) frames.push_back(frame);
  }
  return frames;
}

}  // namespace olvenna::testing
