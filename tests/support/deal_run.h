// The deal worksheet's entry screens run in the test process on the scripted terminal: the
// record they fill, the screen they leave, and the screen the user saw at every question; and
// checks of the title frame and the explanation boxes those screens draw.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "deal/deal_record.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

namespace test_support {

using deal::DealRecord;
namespace keys = console::keys;

enum class RunEnd { Returned, WaitingForKey };

// One run of entry screens on a record. The console starts as the programs leave it after
// their title banner (yellow on red, red border), so a screen that sets no colours shows red.
struct DealRun {
  test_support::ScriptedTerminal terminal;
  console::Console console{terminal};
  DealRecord deal;

  DealRun() {
    terminal.recordQuestions();
    console::startConsole(console, true);
  }

  // Runs `screens` on `keys`: Returned when they ended, WaitingForKey when the script ran out at
  // a question (the console is left as it was at that question).
  RunEnd run(std::string_view keys,
             const std::function<void(console::Console&, DealRecord&)>& screens) {
    terminal.type(keys);
    try {
      const console::ProgramEnd end = console::runFlow(console, [&] { screens(console, deal); });
      EXPECT_EQ(end.status, 0) << end.farewell;
      return RunEnd::Returned;
    } catch (const test_support::ScriptExhausted&) {
      return RunEnd::WaitingForKey;
    }
  }

  const console::Frame& questionFrame(std::size_t index) const {
    EXPECT_LT(index, terminal.questionFrames().size());
    return terminal.questionFrames().at(index);
  }
};

// The rows of the three-row title frame above and below its title.
inline const std::string kTitleFrameTop = "\u2554" + repeated("\u2550", 78) + "\u2557";
inline const std::string kTitleFrameBottom = "\u255a" + repeated("\u2550", 78) + "\u255d";

// The three-row title frame in yellow on red, the title at its column.
inline void expectTitleFrame(const console::Frame& frame, std::string_view title, int column) {
  EXPECT_EQ(trimmedRow(frame, 1), kTitleFrameTop);
  EXPECT_EQ(trimmedRow(frame, 2), placed({{1, "\u2551"}, {column, title}, {80, "\u2551"}}));
  EXPECT_EQ(trimmedRow(frame, 3), kTitleFrameBottom);
  for (int row = 1; row <= 3; ++row) expectColours(frame, row, 1, 80, 14, 4);
}

// Yellow on black everywhere below the title frame (rows `first` to 25), and a black border.
inline void expectYellowOnBlackFrom(const console::Frame& frame, int first) {
  for (int row = first; row <= console::kRows; ++row) expectColours(frame, row, 1, 80, 14, 0);
  EXPECT_EQ(frame.border, 0);
}

// A fresh page under the title frame: row 4 blank, `questionRow` on row 5 and nothing below it, in
// yellow on black.
inline void expectFreshPage(const console::Frame& screen, std::string_view title, int column,
                            std::string_view questionRow) {
  expectTitleFrame(screen, title, column);
  EXPECT_EQ(trimmedRow(screen, 4), "");
  EXPECT_EQ(trimmedRow(screen, 5), questionRow);
  expectBlankRows(screen, 6, 25);
  expectYellowOnBlackFrom(screen, 4);
}

// Whether rows 20 and 21 show the top and the text of the ENTER pause box, whatever else stands
// on them: inside an explanation box too (test_support::showsEnterPause wants row 21 to hold the
// pause alone).
inline bool showsEnterPauseBox(const console::Frame& frame) {
  return trimmedRow(frame, 20).find("\u2554" + repeated("\u2550", 25) + "\u2557") !=
             std::string::npos &&
         trimmedRow(frame, 21).find("\u2551 Press ENTER to continue \u2551") != std::string::npos;
}

// The sides of the explanation boxes, at columns 5 and 77.
inline const std::string kBoxSide = "\u2551";

// An explanation box: its frame from row 2 to row 23 between columns 5 and 77, its five lines on
// rows 8 to 12 from column 8, the ENTER pause on row 21, and nothing on rows 1, 24 and 25.
inline void expectExplanationBox(const console::Frame& screen,
                                 const std::array<std::string_view, 5>& lines) {
  EXPECT_EQ(trimmedRow(screen, 1), "");
  EXPECT_EQ(trimmedRow(screen, 2), placed({{5, "\u2554" + repeated("\u2550", 71) + "\u2557"}}));
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const int row = 8 + static_cast<int>(line);
    EXPECT_EQ(trimmedRow(screen, row), placed({{5, kBoxSide}, {8, lines[line]}, {77, kBoxSide}}))
        << row;
  }
  EXPECT_EQ(trimmedRow(screen, 21),
            placed({{5, kBoxSide}, {28, "\u2551 Press ENTER to continue \u2551"}, {77, kBoxSide}}));
  EXPECT_EQ(trimmedRow(screen, 23), placed({{5, "\u255a" + repeated("\u2550", 71) + "\u255d"}}));
  expectBlankRows(screen, 24, 25);
}

}  // namespace test_support
