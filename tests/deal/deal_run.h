// The deal worksheet's entry screens run in the test process on the scripted terminal: the
// record they fill, the screen they leave, and the screen the user saw at every question.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program.h"
#include "console/scripted_terminal.h"
#include "console/utf8.h"
#include "deal/deal_record.h"

namespace deal::testing {

// The scripted terminal, keeping the frame shown whenever the program starts to wait for the
// first key of an answer: at the start, and after every ENTER (the screen of each question and
// of each ENTER pause, in order).
class RecordingTerminal final : public console::Terminal {
 public:
  void type(std::string_view keys) { script_.type(keys); }
  void press(const console::Key& key) { script_.press(key); }

  void present(const console::Frame& frame) override { script_.present(frame); }
  console::Key readKey(int timeoutMs) override {
    if (timeoutMs < 0 && afterEnter_) questionFrames_.push_back(script_.lastFrame());
    console::Key key = script_.readKey(timeoutMs);
    if (timeoutMs < 0) afterEnter_ = key == console::keys::kEnter;
    return key;
  }
  void flushInput() override { script_.flushInput(); }
  void bell() override { script_.bell(); }
  void pause(int milliseconds) override { script_.pause(milliseconds); }

  // The screen at each question, in the order they were asked (the last one is the question at
  // which the script ran out, if it did).
  const std::vector<console::Frame>& questionFrames() const { return questionFrames_; }
  std::size_t keysLeft() const { return script_.keysLeft(); }

 private:
  console::ScriptedTerminal script_;
  std::vector<console::Frame> questionFrames_;
  bool afterEnter_ = true;
};

enum class RunEnd { Returned, WaitingForKey };

// One run of entry screens on a record. The console starts as the programs leave it after
// their title banner (yellow on red, red border), so a screen that sets no colours shows red.
struct DealRun {
  RecordingTerminal terminal;
  console::Console console{terminal};
  DealRecord deal;

  DealRun() { console::startConsole(console, true); }

  // Runs `screens` on `keys`: Returned when they ended, WaitingForKey when the script ran out at
  // a question (the console is left as it was at that question).
  RunEnd run(std::string_view keys,
             const std::function<void(console::Console&, DealRecord&)>& screens) {
    terminal.type(keys);
    try {
      const console::ProgramEnd end = console::runFlow(console, [&] { screens(console, deal); });
      EXPECT_EQ(end.status, 0) << end.farewell;
      return RunEnd::Returned;
    } catch (const console::ScriptExhausted&) {
      return RunEnd::WaitingForKey;
    }
  }

  const console::Frame& questionFrame(std::size_t index) const {
    EXPECT_LT(index, terminal.questionFrames().size());
    return terminal.questionFrames().at(index);
  }
};

// The characters of a row, without trailing blanks.
inline std::string rowOf(const console::Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column)
    text += console::encodeUtf8(frame.at(row, column).ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
inline std::string rowOf(const console::Console& console, int row) {
  return rowOf(console.frame(), row);
}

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

// `count` copies of a text.
inline std::string repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Every cell of `row` from `first` to `last` has these colours.
inline void expectColours(const console::Frame& frame, int row, int first, int last, int foreground,
                          int background) {
  for (int column = first; column <= last; ++column) {
    const console::Cell& cell = frame.at(row, column);
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << ", column " << column;
    EXPECT_EQ(cell.background, background) << "row " << row << ", column " << column;
  }
}

inline void expectBlankRows(const console::Frame& frame, int first, int last) {
  for (int row = first; row <= last; ++row) EXPECT_EQ(rowOf(frame, row), "") << "row " << row;
}

// The three-row title frame in yellow on red, the title at its column.
inline void expectTitleFrame(const console::Frame& frame, std::string_view title, int column) {
  EXPECT_EQ(rowOf(frame, 1), "\u2554" + repeated("\u2550", 78) + "\u2557");
  EXPECT_EQ(rowOf(frame, 2), placed({{1, "\u2551"}, {column, title}, {80, "\u2551"}}));
  EXPECT_EQ(rowOf(frame, 3), "\u255a" + repeated("\u2550", 78) + "\u255d");
  for (int row = 1; row <= 3; ++row) expectColours(frame, row, 1, 80, 14, 4);
}

// Yellow on black everywhere below the title frame (rows `first` to 25), and a black border.
inline void expectYellowOnBlackFrom(const console::Frame& frame, int first) {
  for (int row = first; row <= console::kRows; ++row) expectColours(frame, row, 1, 80, 14, 0);
  EXPECT_EQ(frame.border, 0);
}

// The ENTER pause box on rows 20 to 22 from column 28.
inline bool showsEnterPause(const console::Frame& frame) {
  return rowOf(frame, 20).find("\u2554" + repeated("\u2550", 25) + "\u2557") != std::string::npos &&
         rowOf(frame, 21).find("\u2551 Press ENTER to continue \u2551") != std::string::npos;
}

}  // namespace deal::testing
