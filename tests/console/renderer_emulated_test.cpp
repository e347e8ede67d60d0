// The renderer's bytes played on a terminal emulator: every screen of a session shown exactly,
// whatever the terminal lacks.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console/internal/tty/renderer.h"
#include "console/internal/tty/terminfo.h"
#include "renderer_frames.h"
#include "tests/support/case_printing.h"
#include "tests/support/emulated_terminal.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

// --- on a terminal emulator ---

// The emulator itself: without background colour erase an erase shows colours no frame has.
TEST(EmulatedTerminal, ErasesInForeignColoursWithoutBackgroundColourErase) {
  test_support::EmulatedTerminal withBce(kRows, kColumns, true);
  test_support::EmulatedTerminal withoutBce(kRows, kColumns, false);
  for (test_support::EmulatedTerminal* terminal : {&withBce, &withoutBce}) {
    ASSERT_TRUE(terminal->write("\x1b[0;37;44m\x1b[2J\x1b[5;5Hx\x1b[3X\x1b[Ky"));
  }
  EXPECT_EQ(test_support::indexOf(withBce.cell(1, 1).bg), 4);
  EXPECT_EQ(test_support::indexOf(withBce.cell(5, 7).bg), 4);
  EXPECT_EQ(test_support::indexOf(withoutBce.cell(1, 1).bg), test_support::kEraseBackground);
  EXPECT_EQ(test_support::indexOf(withoutBce.cell(5, 7).fg), test_support::kEraseForeground);
  // What is written after an erase is in the colours the program set.
  EXPECT_EQ(test_support::indexOf(withoutBce.cell(5, 5).bg), 4);
  EXPECT_EQ(test_support::indexOf(withoutBce.cell(5, 6).bg), 4);
  EXPECT_EQ(withoutBce.cell(5, 6).chars[0], static_cast<std::uint32_t>('y'));
  EXPECT_EQ(test_support::firstDifference(withoutBce, blankFrame(7, 1), kRows, kColumns),
            "cell 1,1 in colours 200 on 201, not 7 on 4");
}

TEST(EmulatedTerminal, FindsTheSequencesATerminalLacks) {
  const std::string bytes = "\x1b[0;37;40m\x1b[H\x1b[J\x1b[5X\x1b[K=\x1b[4b";
  EXPECT_EQ(test_support::unpermittedSequence(bytes.substr(0, bytes.size() - 5), kEverything), "");
  EXPECT_EQ(test_support::unpermittedSequence(bytes, {}), "\x1b[J");
  // The entry's own clear is there without bce too: the cells it leaves are all drawn again.
  EXPECT_EQ(test_support::unpermittedSequence(
                bytes, {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true}),
            "\x1b[5X");
  EXPECT_EQ(test_support::unpermittedSequence(
                bytes, {.backgroundColourErase = true, .eraseInDisplay = true}),
            "\x1b[5X");
  // A repeat is refused on every terminal, after any character.
  EXPECT_EQ(test_support::unpermittedSequence(bytes, kEverything), "\x1b[4b");
  EXPECT_EQ(test_support::unpermittedSequence("\xe2\x95\x90\x1b[4b", kEverything), "\x1b[4b");
  EXPECT_EQ(test_support::unpermittedSequence("\xe9\x1b[4b", kEverything), "\x1b[4b");
  EXPECT_EQ(test_support::unpermittedSequence("\x1b[H\x1b[4b", kEverything), "\x1b[4b");
}

// Per entry: a move, a rendition or a mode the entry lacks is refused.
TEST(EmulatedTerminal, RefusesWhatTheEntryLacks) {
  const TerminalCapabilities vt100 = lookUpCapabilities("vt100");
  const TerminalCapabilities linux = lookUpCapabilities("linux");
  for (const auto& [bytes, can, refused] :
       std::vector<std::tuple<std::string, TerminalCapabilities, std::string>>{
           {"\x1b[5;9H\x1b[3C\x1b[2D\x1b[A\x1b[0;1;7mx\x1b[?7l", vt100, ""},
           {"\x1b[5G", vt100, "\x1b[5G"},
           {"\x1b[3d", vt100, "\x1b[3d"},
           {"\x1b[0;33;40m", vt100, "\x1b[0;33;40m"},
           {"\x1b[?25l", vt100, "\x1b[?25l"},
           {"\x1b[3 q", vt100, "\x1b[3 q"},
           {"\x1b[8;25;80t", vt100, "\x1b[8;25;80t"},
           {"\x1b[22;37m", linux, "\x1b[22;37m"},
           {"\x1b[0;1;33;41m\x1b[5G\x1b[3d\x1b[?25l\x1bM", linux, ""},
           {"\x1bM", TerminalCapabilities{.reverseIndex = false}, "\x1bM"},
       }) {
    EXPECT_EQ(test_support::unpermittedSequence(bytes, can), refused) << bytes.substr(1);
  }
}

// Olvenna's menu as a frame: a box on black with four items and the question below it.
Frame menuFrame() {
  Frame frame = blankFrame(14, 0);
  put(frame, 9, 26, U"\u2554" + std::u32string(28, U'\u2550') + U"\u2557", 14, 0);
  for (int row = 10; row <= 18; ++row) {
    put(frame, row, 26, U"\u2551", 14, 0);
    put(frame, row, 55, U"\u2551", 14, 0);
  }
  put(frame, 11, 27, U" 1- Double Declining Balance", 14, 0);
  put(frame, 13, 27, U" 2- Sum of Year's Digits", 14, 0);
  put(frame, 19, 26, U"\u255a" + std::u32string(28, U'\u2550') + U"\u255d", 14, 0);
  put(frame, 21, 32, U"Enter selection:", 15, 0);
  frame.cursorRow = 21;
  frame.cursorColumn = 49;
  frame.cursorVisible = true;
  return frame;
}

// One step of a session: a size (when it changes), a repaint, the frame.
struct Step {
  const char* what;
  Frame frame;
  int rows = kRows;
  int columns = kColumns;
  bool invalidate = false;
};

// The screens of a session: the banner unfolding, a question typed into and erased, the menu,
// colour changes, box lines into the last column, a larger terminal with its border, a repaint.
std::vector<Step> session() {
  std::vector<Step> steps;
  Frame frame = bannerFrame();
  steps.push_back({"banner box", frame});
  const std::u32string title = U"LOAN ANALYSIS";
  for (int k = 1; 2 * k <= static_cast<int>(title.size()); ++k) {
    put(frame, 11, 40 - k,
        title.substr(0, static_cast<std::size_t>(k)) +
            title.substr(title.size() - static_cast<std::size_t>(k)),
        14, 4);
    steps.push_back({"banner title unfolding", frame});
  }
  Frame question = blankFrame(7, 1);
  put(question, 8, 20, U"Total Amount of your loan: $", 7, 1);
  question.cursorRow = 8;
  question.cursorColumn = 48;
  question.cursorVisible = true;
  steps.push_back({"question", question});
  for (char32_t ch : std::u32string(U"12345")) {
    put(question, 8, question.cursorColumn++, std::u32string(1, ch), 15, 1);
    steps.push_back({"typed", question});
  }
  for (int n = 0; n < 5; ++n) {
    put(question, 8, --question.cursorColumn, U" ", 7, 1);
    steps.push_back({"erased", question});
  }
  steps.push_back({"menu", menuFrame()});
  Frame colours = menuFrame();
  put(colours, 11, 27, std::u32string(28, U' '), 7, 4);  // an item blanked on red inside the box
  put(colours, 21, 1, std::u32string(80, U' '), 7, 1);   // the question's row blank on blue
  put(colours, 23, 71, std::u32string(10, U'\u2550'), 10, 0);  // a line into the last column
  put(colours, 24, 79, U"xy", 12, 0);
  steps.push_back({"colours changed", colours});
  Frame wide = blankFrame(7, 1);
  wide.border = 4;
  put(wide, 3, 1, std::u32string(80, U'\u2550'), 14, 1);
  steps.push_back({"larger terminal", wide, 30, 100});
  wide.border = 1;
  put(wide, 3, 41, std::u32string(40, U' '), 7, 1);  // blank to the row's end, in the border's blue
  steps.push_back({"new border colour", wide, 30, 100});
  steps.push_back({"repainted", wide, 30, 100, true});
  steps.push_back({"exact terminal again", bannerFrame()});
  return steps;
}

class OnATerminal : public ::testing::TestWithParam<unsigned> {};

TEST_P(OnATerminal, EveryScreenOfASessionIsShownExactly) {
  const unsigned bits = GetParam();
  const TerminalCapabilities capabilities{.backgroundColourErase = (bits & 1) != 0,
                                          .eraseInLine = (bits & 2) != 0,
                                          .eraseInDisplay = (bits & 4) != 0,
                                          .eraseCharacters = (bits & 8) != 0};
  Renderer renderer(kRows, kColumns, capabilities);
  test_support::EmulatedTerminal terminal(kRows, kColumns, capabilities.backgroundColourErase);
  int rows = kRows;
  int columns = kColumns;
  for (const Step& step : session()) {
    SCOPED_TRACE(step.what);
    if (step.rows != rows || step.columns != columns) {
      rows = step.rows;
      columns = step.columns;
      terminal.resize(rows, columns);
      renderer.resize(rows, columns);
    }
    if (step.invalidate) renderer.invalidate();
    const std::string bytes = renderer.update(step.frame);
    EXPECT_EQ(test_support::unpermittedSequence(bytes, capabilities), "");
    ASSERT_TRUE(terminal.write(bytes));
    ASSERT_EQ(test_support::firstDifference(terminal, step.frame, rows, columns), "");
  }
}

// "bce_el_ed" and the like; "none" for a terminal without any of them.
std::string capabilityNames(const ::testing::TestParamInfo<unsigned>& instance) {
  const char* const names[] = {"bce", "el", "ed", "ech"};
  std::string name;
  for (unsigned bit = 0; bit < 4; ++bit) {
    if ((instance.param & (1U << bit)) != 0)
      name += std::string(name.empty() ? "" : "_") + names[bit];
  }
  return name.empty() ? std::string("none") : name;
}
INSTANTIATE_TEST_SUITE_P(EveryCombination, OnATerminal, ::testing::Range(0U, 16U), capabilityNames);

// The plainest terminals people reach the programs with, from their real entries: every screen
// of the session is sent only in sequences the entry has (no column or row address on vt100
// and vt220, no colour where the entry has none) and shows the frame: its colours where the
// entry has them, else its text with each role in the attributes it has.
class OnAnEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(OnAnEntry, EveryScreenIsShownInWhatTheEntryHas) {
  const TerminalCapabilities capabilities = lookUpCapabilities(GetParam());
  const bool monochrome = capabilities.colours <= 0;
  Renderer renderer(kRows, kColumns, capabilities);
  test_support::EmulatedTerminal terminal(kRows, kColumns,
                                          capabilities.backgroundColourErase || monochrome);
  int rows = kRows;
  int columns = kColumns;
  for (const Step& step : session()) {
    SCOPED_TRACE(step.what);
    if (step.rows != rows || step.columns != columns) {
      rows = step.rows;
      columns = step.columns;
      terminal.resize(rows, columns);
      renderer.resize(rows, columns);
    }
    if (step.invalidate) renderer.invalidate();
    const std::string bytes = renderer.update(step.frame);
    EXPECT_EQ(test_support::unpermittedSequence(bytes, capabilities), "");
    ASSERT_TRUE(terminal.write(bytes));
    if (monochrome) {
      ASSERT_EQ(
          test_support::firstDifferenceByRole(terminal, step.frame, rows, columns, capabilities),
          "");
    } else {
      ASSERT_EQ(
          test_support::firstDifference(terminal, step.frame, rows, columns,
                                        capabilities.brightByBold, capabilities.cursorVisibility),
          "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, OnAnEntry,
                         ::testing::Values("vt100", "vt220", "linux", "screen",
                                           "no-such-terminal-anywhere"),
                         [](const auto& instance) {
                           std::string name = instance.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace console
