// The renderer on what a terminal's entry says it can do: the erases and runs it saves bytes with,
// and what it does without colours, repeats, bright colours or cursor shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/internal/tty/renderer.h"
#include "console/internal/tty/terminfo.h"
#include "renderer_frames.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

// --- what the terminal's capabilities save ---

const std::string kStart = "\x1b[?7l\x1b[?25l";  // no auto-wrap, no cursor while drawing

struct ClearCase {
  const char* name;
  TerminalCapabilities capabilities;
  std::string bytes;  // for a whole screen of light grey blanks on black
};

class FirstFrame : public ::testing::TestWithParam<ClearCase> {};

TEST_P(FirstFrame, OfABlankScreen) {
  Renderer renderer(kRows, kColumns, GetParam().capabilities);
  EXPECT_EQ(renderer.update(blankFrame()), GetParam().bytes);
}

const ClearCase kClears[] = {
    {"nothing", {}, kBlankRedraw},
    // An erase shows the terminal's own colours, which may be anything: every cell is written.
    {"erase_without_bce",
     {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true},
     kStart + "\x1b[0;37;40m\x1b[H\x1b[J" + kBlankRow + repeat("\r\n" + kBlankRow, 24)},
    // The clear sent before every full redraw leaves blanks in the colours it was sent in.
    {"bce", {.backgroundColourErase = true}, kStart + "\x1b[0;37;40m\x1b[H\x1b[2J"},
    {"bce_erase_in_display",
     {.backgroundColourErase = true, .eraseInDisplay = true},
     kStart + "\x1b[H\x1b[0;37;40m\x1b[J"},
    {"everything", kEverything, kStart + "\x1b[H\x1b[0;37;40m\x1b[J"},
};
INSTANTIATE_TEST_SUITE_P(Capabilities, FirstFrame, ::testing::ValuesIn(kClears),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Renderer, BannerBoxIsClearedAndItsLinesWrittenOut) {
  Renderer renderer(kRows, kColumns, kEverything);
  // The box's left side of row 6 is reached from its right side: "\b\n" and CHA, not CHA and
  // "\n" then CHA again. Its lines are no 7-bit characters: never repeated.
  EXPECT_EQ(renderer.update(bannerFrame()),
            kStart + "\x1b[H\x1b[0;93;41m\x1b[J\x1b[5;12H" + kTopLeft + repeat(kHorizontal, 54) +
                kTopRight + "\b\n" + kVertical + "\x1b[12G" + kVertical + "\b\n" + kBottomLeft +
                repeat(kHorizontal, 54) + kBottomRight);
}

TEST(Renderer, BannerBoxWithoutCapabilitiesIsSentCellByCell) {
  Renderer renderer;
  const std::string side =
      std::string(11, ' ') + kVertical + std::string(54, ' ') + kVertical + std::string(13, ' ');
  const std::string top =
      std::string(11, ' ') + kTopLeft + repeat(kHorizontal, 54) + kTopRight + std::string(13, ' ');
  const std::string bottom = std::string(11, ' ') + kBottomLeft + repeat(kHorizontal, 54) +
                             kBottomRight + std::string(13, ' ');
  EXPECT_EQ(renderer.update(bannerFrame()),
            kStart + "\x1b[0;93;40m\x1b[H\x1b[2J\x1b[41m" + repeat(kBlankRow + "\r\n", 4) + top +
                "\r\n" + side + "\r\n" + bottom + repeat("\r\n" + kBlankRow, 18));
}

struct RunCase {
  const char* name;
  TerminalCapabilities capabilities;
  std::string bytes;
};

// A line of 20 box characters drawn on a blank screen, light grey on black.
class BoxLine : public ::testing::TestWithParam<RunCase> {};

TEST_P(BoxLine, CostsWhatTheTerminalAllows) {
  Renderer renderer(kRows, kColumns, GetParam().capabilities);
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 3, 11, std::u32string(20, U'\u2550'), 7, 0);
  EXPECT_EQ(renderer.update(frame), GetParam().bytes);
}

const RunCase kBoxLines[] = {
    {"written", {}, "\x1b[3;11H" + repeat(kHorizontal, 20)},
    {"erasing_does_not_help", kErasing, "\x1b[3;11H" + repeat(kHorizontal, 20)},
};
INSTANTIATE_TEST_SUITE_P(Capabilities, BoxLine, ::testing::ValuesIn(kBoxLines),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Renderer, RunsOfACharacterAreWrittenOutInEachColour) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 3, 11, std::u32string(10, U'-'), 7, 0);
  put(frame, 3, 21, std::u32string(10, U'-'), 14, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[3;11H----------\x1b[93m----------");
}

TEST(Renderer, WritingIntoTheLastColumnLeavesOnlyAbsoluteColumnMoves) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 3, 71, std::u32string(10, U'='), 7, 0);
  frame.at(4, 79).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\x1b[3;71H==========\x1b[79G\ny");
}

TEST(Renderer, RunsOnSeveralRowsAreReachedByTheShortestMoves) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 3, 11, U"xxxx", 7, 0);
  put(frame, 4, 11, U"xxxxxx", 7, 0);
  put(frame, 5, 11, std::u32string(2, U'\u2550'), 7, 0);
  EXPECT_EQ(renderer.update(frame),
            "\x1b[3;11Hxxxx\b\b\b\b\nxxxxxx\x1b[6D\n" + repeat(kHorizontal, 2));
}

// A line of text on blue: "Name: Smith" at row 4, column 11; the rest of the screen is blank.
Frame textFrame() {
  Frame frame = blankFrame(7, 1);
  put(frame, 4, 11, U"Name: Smith", 7, 1);
  return frame;
}

// The text taken away again: eleven blanks.
class BlankRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(BlankRun, CostsWhatTheTerminalAllows) {
  Renderer renderer(kRows, kColumns, GetParam().capabilities);
  Frame frame = textFrame();
  renderer.update(frame);
  put(frame, 4, 11, std::u32string(11, U' '), 7, 1);
  EXPECT_EQ(renderer.update(frame), GetParam().bytes);
}

const RunCase kBlankRuns[] = {
    {"written", {}, "\x1b[4;11H" + std::string(11, ' ')},
    {"erase_without_bce",
     {.eraseInLine = true, .eraseCharacters = true},
     "\x1b[4;11H" + std::string(11, ' ')},
    {"erased_characters",
     {.backgroundColourErase = true, .eraseCharacters = true},
     "\x1b[4;11H\x1b[11X"},
    // The row is blank from column 11 to its end.
    {"erased_to_line_end",
     {.backgroundColourErase = true, .eraseInLine = true},
     "\x1b[4;11H\x1b[K"},
    // The first frame was a clear and the text: the cursor is still after it.
    {"everything", kEverything, "\x1b[11G\x1b[K"},
};
INSTANTIATE_TEST_SUITE_P(Capabilities, BlankRun, ::testing::ValuesIn(kBlankRuns),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Renderer, ErasedCharactersLeaveTheCursorWhereTheEraseBegan) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = textFrame();
  renderer.update(frame);  // the cursor ends after the text, in column 22
  put(frame, 4, 11, std::u32string(5, U' '), 7, 1);
  frame.cursorRow = 4;
  frame.cursorColumn = 13;
  frame.cursorVisible = true;
  // From column 11, two blanks written again reach column 13.
  EXPECT_EQ(renderer.update(frame), "\x1b[11G\x1b[5X  \x1b[3 q\x1b[?25h");
}

TEST(Renderer, ARowMayBeDrawnFromItsRightEnd) {
  Renderer renderer(kRows, kColumns,
                    TerminalCapabilities{.backgroundColourErase = true, .eraseCharacters = true});
  Frame frame = textFrame();
  put(frame, 4, 50, U"Z", 7, 1);
  renderer.update(frame);  // drawn cell by cell: the cursor ends in column 80 of row 25
  put(frame, 4, 11, std::u32string(11, U' '), 7, 1);
  frame.at(4, 50).ch = U'Y';
  frame.at(3, 50).ch = U'X';
  // After the X of row 3 the Y below it is 2 bytes away, the blanks 5 more.
  EXPECT_EQ(renderer.update(frame), "\x1b[3;50HX\b\nY\x1b[11G\x1b[11X");
}

TEST(Renderer, BlanksAreErasedInTheirOwnColours) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = textFrame();
  renderer.update(frame);
  // Red blanks from column 11 to the end of the row, after the pen was left light grey on blue.
  put(frame, 4, 11, std::u32string(70, U' '), 14, 4);
  EXPECT_EQ(renderer.update(frame), "\x1b[11G\x1b[93;41m\x1b[K");
}

TEST(Renderer, EraseToLineEndOnAWiderTerminalOnlyInTheBorderColour) {
  Renderer renderer(kRows, 100, kEverything);
  Frame frame = textFrame();
  frame.border = 1;
  renderer.update(frame);
  // The row's blanks are on blue like the border: erasing to the line end keeps the border.
  put(frame, 4, 11, std::u32string(11, U' '), 7, 1);
  EXPECT_EQ(renderer.update(frame), "\x1b[11G\x1b[K");
  // On red, the erase stops at column 80.
  put(frame, 4, 11, std::u32string(70, U' '), 7, 4);
  EXPECT_EQ(renderer.update(frame), "\x1b[41m\x1b[70X");
}

TEST(Renderer, AWholeNewScreenIsClearedFirst) {
  Renderer renderer(kRows, kColumns, kEverything);
  renderer.update(bannerFrame());
  Frame question = blankFrame(7, 1);
  put(question, 8, 20, U"Total Amount of your loan: $", 7, 1);
  question.cursorRow = 8;
  question.cursorColumn = 48;
  question.cursorVisible = true;
  EXPECT_EQ(renderer.update(question),
            "\x1b[H\x1b[37;44m\x1b[J\x1b[8;20HTotal Amount of your loan: $\x1b[3 q\x1b[?25h");
}

TEST(Renderer, AWholeNewScreenWithoutEraseInDisplayIsErasedLineByLine) {
  Renderer renderer(kRows, kColumns,
                    TerminalCapabilities{.backgroundColourErase = true, .eraseInLine = true});
  renderer.update(bannerFrame());  // drawn cell by cell: the cursor ends in column 80 of row 25
  Frame question = blankFrame(7, 1);
  put(question, 8, 20, U"Total", 7, 1);
  EXPECT_EQ(renderer.update(question), "\x1b[H\x1b[37;44m\x1b[K" + repeat("\n\x1b[K", 6) + "\n" +
                                           std::string(19, ' ') + "Total\x1b[K\r\n\x1b[K" +
                                           repeat("\n\x1b[K", 16));
}

TEST(Renderer, ClearsInTheCommonestBlank) {
  Renderer renderer(kRows, kColumns, kEverything);
  renderer.update(blankFrame(7, 0));
  // Rows 1 to 10 blank on red, the rest blank on blue: blue is the commonest.
  Frame frame = blankFrame(7, 1);
  for (int row = 1; row <= 10; ++row) put(frame, row, 1, std::u32string(80, U' '), 7, 4);
  // The cursor is still at the top left where the first clear left it.
  EXPECT_EQ(renderer.update(frame), "\x1b[44m\x1b[J\x1b[41m\x1b[K" + repeat("\n\x1b[K", 9));
}

TEST(Renderer, AFewChangesAreNotWorthAClear) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = blankFrame(7, 1);
  renderer.update(frame);
  for (int row = 1; row <= kRows; ++row) frame.at(row, 40).ch = U'|';
  EXPECT_EQ(renderer.update(frame), "\x1b[40G|" + repeat("\b\n|", 24));
}

// Without colours a new screen costs its text: cleared in the terminal's own rendition, only
// what is not a plain blank is sent (the question screen: its text, the cursor, no blank).
TEST(Renderer, WithoutColoursANewScreenIsClearedAndOnlyItsTextSent) {
  const TerminalCapabilities vt100 = lookUpCapabilities("vt100");
  Renderer renderer(kRows, kColumns, vt100);
  renderer.update(bannerFrame());
  Frame question = blankFrame(7, 1);
  put(question, 8, 20, U"Total Amount of your loan: $", 7, 1);
  question.cursorRow = 8;
  question.cursorColumn = 48;
  question.cursorVisible = true;
  EXPECT_EQ(renderer.update(question), "\x1b[H\x1b[0m\x1b[J\x1b[8;20HTotal Amount of your loan: $");
}

// A bright foreground is bold, a box off the screen's own background reverse, and an attribute
// ends only with a reset: SGR 22, 27 and 24 are in none of these entries.
TEST(Renderer, WithoutColoursTheRolesAreAttributes) {
  const TerminalCapabilities vt100 = lookUpCapabilities("vt100");
  Renderer renderer(kRows, kColumns, vt100);
  Frame frame = blankFrame(7, 0);
  renderer.update(frame);
  put(frame, 5, 10, U"Y", 14, 4);  // yellow on red: a message box
  put(frame, 5, 11, U"Q", 14, 0);  // yellow on black: a highlighted question
  put(frame, 5, 12, U"a", 7, 0);   // grey on black: plain
  EXPECT_EQ(renderer.update(frame), "\x1b[5;12Ha\b\b\x1b[1mQ\b\b\x1b[7mY");
  put(frame, 5, 13, U"b", 7, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[2C\x1b[0mb");
  EXPECT_EQ(monochromeRendition(14, 4, 0, {.reverse = false}), kBold | kUnderline);
}

// A box on a terminal without colours: its lines and its text reverse (bold where bright), a
// blank between two words of its text in the same, and the rest of its inside plain, as the
// screen under it; the plain background is that of most blanks.
TEST(Renderer, WithoutColoursABoxShowsItsLinesAndTextAndAPlainInside) {
  Frame frame = blankFrame(7, 0);
  put(frame, 3, 10, U"\u2551  AB C  \u2551", 14, 4);
  put(frame, 4, 10, U"xy", 7, 1);  // grey on blue: reverse, not bold
  const std::vector<std::uint8_t> renditions = monochromeRenditions(frame, {});
  auto at = [&](int row, int column) {
    return renditions[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  };
  const std::uint8_t boxText = kBold | kReverse;
  const std::vector<std::uint8_t> row3{boxText, 0,       0, boxText, boxText,
                                       boxText, boxText, 0, 0,       boxText};
  for (int column = 10; column <= 19; ++column)
    EXPECT_EQ(at(3, column), row3[static_cast<std::size_t>(column - 10)]) << column;
  EXPECT_EQ(at(3, 9), 0);
  EXPECT_EQ(at(4, 10), kReverse);
  EXPECT_EQ(at(4, 12), 0);
  // A screen mostly blue: blue is plain, the black cells are the ones off it.
  Frame blue = blankFrame(7, 1);
  put(blue, 1, 1, U"ab", 7, 0);
  EXPECT_EQ(monochromeRenditions(blue, {})[0], kReverse);
  EXPECT_EQ(monochromeRenditions(blue, {})[2], 0);
}

// --- what the terminal's entry promises ---

struct RepeatCase {
  const char* name;
  char32_t ch;
  std::string bytes;  // ten of the character at row 3, column 11
};

// Terminals whose entry promises a repeat (CSI n b) do not all perform it (mosh, GNU screen
// under another terminal's name): no character is ever sent repeated.
class NoRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(NoRepeat, EveryCellIsWritten) {
  Renderer renderer(kRows, kColumns, kEverything);
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 3, 11, std::u32string(10, GetParam().ch), 7, 0);
  EXPECT_EQ(renderer.update(frame), GetParam().bytes);
}

const RepeatCase kRepeats[] = {
    {"dash", U'-', "\x1b[3;11H" + std::string(10, '-')},
    {"tilde", U'~', "\x1b[3;11H" + std::string(10, '~')},
    {"e_acute", U'\u00e9', "\x1b[3;11H" + repeat("\xc3\xa9", 10)},
    {"double_line", U'\u2550', "\x1b[3;11H" + repeat("\xe2\x95\x90", 10)},
    // A control is sent as "?", which is not repeated either.
    {"control", U'\x07', "\x1b[3;11H" + std::string(10, '?')},
};
INSTANTIATE_TEST_SUITE_P(Characters, NoRepeat, ::testing::ValuesIn(kRepeats),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The Linux console: 8 colours, bright as bold, background colour erase.
const TerminalCapabilities kLinux{.backgroundColourErase = true,
                                  .eraseInLine = true,
                                  .eraseInDisplay = true,
                                  .eraseCharacters = true,
                                  .colours = 8,
                                  .brightByBold = true,
                                  .cursorShape = false};

TEST(Renderer, OnEightColoursBrightYellowOnRedToLightGreyOnBlueEndsTheBold) {
  Renderer renderer(kRows, kColumns, kLinux);
  Frame frame = blankFrame(14, 4);
  EXPECT_EQ(renderer.update(frame), kStart + "\x1b[H\x1b[0;1;33;41m\x1b[J");
  frame = blankFrame(7, 1);
  put(frame, 8, 20, U"Amount", 7, 1);
  EXPECT_EQ(renderer.update(frame), "\x1b[0;37;44m\x1b[J\x1b[8;20HAmount");
}

struct BoldCase {
  const char* name;
  bool brightByBold;
  std::uint8_t from;  // the screen's foreground, on black
  std::uint8_t foreground;
  std::uint8_t background;
  std::string bytes;  // the first cell written in the new colours
};

// On 8 colours a bright foreground is bold in its base colour on the Linux console; xterm as it
// starts (TERM=xterm) draws bold by striking each glyph twice, so there it is SGR 90..97 and no
// bold is ever sent.
class EightColours : public ::testing::TestWithParam<BoldCase> {};

TEST_P(EightColours, BrightIsBoldOnlyWhereTheTerminalNeedsIt) {
  const BoldCase& c = GetParam();
  Renderer renderer(kRows, kColumns,
                    TerminalCapabilities{.colours = 8, .brightByBold = c.brightByBold});
  Frame frame = blankFrame(c.from, 0);
  const std::string first = renderer.update(frame);
  if (!c.brightByBold) {
    EXPECT_EQ(first.find("\x1b[0;1;"), std::string::npos) << first;
  }
  frame.at(1, 1) = Cell{U'#', c.foreground, c.background};
  EXPECT_EQ(renderer.update(frame), "\x1b[H" + c.bytes + "#");
}

const BoldCase kBolds[] = {
    {"linux_grey_to_yellow", true, 7, 14, 0, "\x1b[1;33m"},
    {"linux_grey_to_brown", true, 7, 6, 0, "\x1b[33m"},
    {"linux_grey_to_white", true, 7, 15, 0, "\x1b[1;37m"},
    {"linux_white_to_grey", true, 15, 7, 0, "\x1b[0;37;40m"},
    {"linux_white_to_yellow", true, 15, 14, 0, "\x1b[33m"},  // still bold
    {"linux_white_to_red_on_blue", true, 15, 4, 1, "\x1b[0;31;44m"},
    // No bright background on 8 colours: its base colour.
    {"linux_bright_red_background", true, 7, 7, 12, "\x1b[41m"},
    {"xterm_grey_to_yellow", false, 7, 14, 0, "\x1b[93m"},
    {"xterm_grey_to_brown", false, 7, 6, 0, "\x1b[33m"},
    {"xterm_grey_to_white", false, 7, 15, 0, "\x1b[97m"},
    {"xterm_white_to_grey", false, 15, 7, 0, "\x1b[37m"},
    {"xterm_white_to_yellow", false, 15, 14, 0, "\x1b[93m"},
    {"xterm_white_to_red_on_blue", false, 15, 4, 1, "\x1b[31;44m"},
    {"xterm_bright_red_background", false, 7, 7, 12, "\x1b[41m"},
};
INSTANTIATE_TEST_SUITE_P(Colours, EightColours, ::testing::ValuesIn(kBolds),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Renderer, BannerOnXtermWithItsOwnEntryIsBrightYellowWithoutBold) {
  // TERM=xterm: bce, the erases, 8 colours.
  Renderer renderer(kRows, kColumns,
                    TerminalCapabilities{.backgroundColourErase = true,
                                         .eraseInLine = true,
                                         .eraseInDisplay = true,
                                         .eraseCharacters = true,
                                         .colours = 8});
  EXPECT_EQ(renderer.update(bannerFrame()),
            kStart + "\x1b[H\x1b[0;93;41m\x1b[J\x1b[5;12H" + kTopLeft + repeat(kHorizontal, 54) +
                kTopRight + "\b\n" + kVertical + "\x1b[12G" + kVertical + "\b\n" + kBottomLeft +
                repeat(kHorizontal, 54) + kBottomRight);
}

TEST(Renderer, WithoutCursorShapeHidingOrAutoWrapControlNoneIsSent) {
  Renderer renderer(
      kRows, kColumns,
      TerminalCapabilities{.cursorShape = false, .cursorVisibility = false, .autoWrapOff = false});
  Frame frame = blankFrame();
  frame.cursorVisible = true;
  frame.cursorRow = 25;
  frame.cursorColumn = 1;
  EXPECT_EQ(renderer.update(frame),
            "\x1b[0;37;40m\x1b[H\x1b[2J" + kBlankRow + repeat("\r\n" + kBlankRow, 24) + "\r");
  frame.cursorShape = CursorShape::Block;
  frame.cursorColumn = 5;
  EXPECT_EQ(renderer.update(frame), "\x1b[5G");  // a move, and still no shape
}

TEST(Renderer, WithoutCursorShapeTheCursorIsStillShownAndHidden) {
  Renderer renderer(kRows, kColumns, TerminalCapabilities{.cursorShape = false});
  Frame frame = blankFrame();
  frame.cursorVisible = true;
  frame.cursorRow = 25;
  frame.cursorColumn = 1;
  EXPECT_EQ(renderer.update(frame), kStart + "\x1b[0;37;40m\x1b[H\x1b[2J" + kBlankRow +
                                        repeat("\r\n" + kBlankRow, 24) + "\r\x1b[?25h");
  frame.cursorShape = CursorShape::Block;
  EXPECT_EQ(renderer.update(frame), "");
  frame.cursorVisible = false;
  EXPECT_EQ(renderer.update(frame), "\x1b[?25l");
}

}  // namespace
}  // namespace console
