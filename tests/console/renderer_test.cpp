#include "console/internal/tty/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console/internal/tty/terminfo.h"
#include "tests/support/case_printing.h"
#include "tests/support/emulated_terminal.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

Frame blankFrame(std::uint8_t foreground = 7, std::uint8_t background = 0) {
  Frame frame;
  for (Cell& cell : frame.cells) cell = Cell{U' ', foreground, background};
  return frame;
}

void put(Frame& frame, int row, int column, std::u32string_view text, std::uint8_t foreground,
         std::uint8_t background) {
  for (char32_t ch : text) frame.at(row, column++) = Cell{ch, foreground, background};
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kBlankRow(80, ' ');

// A terminal that erases in the current background colour, to the end of a line or the screen,
// and a number of cells: xterm's terminfo entry.
const TerminalCapabilities kEverything{.backgroundColourErase = true,
                                       .eraseInLine = true,
                                       .eraseInDisplay = true,
                                       .eraseCharacters = true};
const TerminalCapabilities kErasing{
    .backgroundColourErase = true, .eraseInLine = true, .eraseInDisplay = true};

// A whole screen of light grey blanks on black, drawn from nothing.
const std::string kBlankRedraw =
    "\x1b[?7l\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J" + kBlankRow + repeat("\r\n" + kBlankRow, 24);

TEST(Renderer, FirstFrameIsAFullRedraw) {
  Renderer renderer;
  EXPECT_EQ(renderer.update(blankFrame()), kBlankRedraw);
}

TEST(Renderer, SameFrameAgainSendsNothing) {
  Renderer renderer;
  Frame frame = blankFrame(14, 4);
  renderer.update(frame);
  EXPECT_EQ(renderer.update(frame), "");
}

// A question "Name: " on row 5 in yellow on blue with the cursor after it.
Frame questionFrame() {
  Frame frame = blankFrame(14, 1);
  put(frame, 5, 1, U"Name: ", 14, 1);
  frame.cursorRow = 5;
  frame.cursorColumn = 7;
  frame.cursorVisible = true;
  return frame;
}

TEST(Renderer, EchoOfATypedCharacterIsOneByte) {
  Renderer renderer;
  Frame frame = questionFrame();
  renderer.update(frame);
  put(frame, 5, 7, U"A", 14, 1);
  frame.cursorColumn = 8;
  EXPECT_EQ(renderer.update(frame), "A");
  put(frame, 5, 8, U"b", 14, 1);
  frame.cursorColumn = 9;
  EXPECT_EQ(renderer.update(frame), "b");
}

TEST(Renderer, BackspaceEraseIsThreeBytes) {
  Renderer renderer;
  Frame frame = questionFrame();
  put(frame, 5, 7, U"Ab", 14, 1);
  frame.cursorColumn = 9;
  renderer.update(frame);
  put(frame, 5, 8, U" ", 14, 1);
  frame.cursorColumn = 8;
  EXPECT_EQ(renderer.update(frame), "\b \b");
}

TEST(Renderer, EchoInOtherColoursSetsOnlyWhatDiffers) {
  Renderer renderer;
  Frame frame = questionFrame();
  renderer.update(frame);
  put(frame, 5, 7, U"x", 15, 1);  // bright white on the same blue
  frame.cursorColumn = 8;
  EXPECT_EQ(renderer.update(frame), "\x1b[97mx");
}

struct ColourCase {
  std::uint8_t foreground;
  std::uint8_t background;
  const char* sgr;  // from light grey on black
};
void PrintTo(const ColourCase& c, std::ostream* out) {
  test_support::printCase(out, static_cast<int>(c.foreground), static_cast<int>(c.background),
                          c.sgr);
}

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTable, MapsThePaletteToSgr) {
  const ColourCase& c = GetParam();
  Renderer renderer;
  Frame frame = blankFrame(7, 0);
  renderer.update(frame);
  frame.at(1, 1) = Cell{U'#', c.foreground, c.background};
  EXPECT_EQ(renderer.update(frame), std::string("\x1b[H") + c.sgr + "#");
}

const ColourCase kColours[] = {
    {0, 7, "\x1b[30;47m"},  {1, 0, "\x1b[34m"},       {2, 0, "\x1b[32m"},   {3, 0, "\x1b[36m"},
    {4, 0, "\x1b[31m"},     {5, 0, "\x1b[35m"},       {6, 0, "\x1b[33m"},   {8, 0, "\x1b[90m"},
    {9, 0, "\x1b[94m"},     {10, 0, "\x1b[92m"},      {11, 0, "\x1b[96m"},  {12, 0, "\x1b[91m"},
    {13, 0, "\x1b[95m"},    {14, 0, "\x1b[93m"},      {15, 0, "\x1b[97m"},  {7, 1, "\x1b[44m"},
    {7, 2, "\x1b[42m"},     {7, 3, "\x1b[46m"},       {7, 4, "\x1b[41m"},   {7, 5, "\x1b[45m"},
    {7, 6, "\x1b[43m"},     {0, 8, "\x1b[30;100m"},   {7, 9, "\x1b[104m"},  {7, 10, "\x1b[102m"},
    {7, 11, "\x1b[106m"},   {7, 12, "\x1b[101m"},     {7, 13, "\x1b[105m"}, {7, 14, "\x1b[103m"},
    {14, 4, "\x1b[93;41m"}, {15, 15, "\x1b[97;107m"},
};
INSTANTIATE_TEST_SUITE_P(Palette, ColourTable, ::testing::ValuesIn(kColours));

TEST(Renderer, AnsiColourOfEveryPaletteEntry) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_EQ(ansiColour(colour), expected[colour]) << colour;
}

TEST(Renderer, OnlyChangedCellsAreSent) {
  Renderer renderer;
  Frame frame = blankFrame();
  renderer.update(frame);
  frame.at(3, 10).ch = U'x';
  frame.at(20, 70).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\x1b[3;10Hx\x1b[20;70Hy");
}

TEST(Renderer, AColourChangeAloneRedrawsTheCell) {
  Renderer renderer;
  Frame frame = blankFrame();
  put(frame, 2, 1, U"ab", 7, 0);
  renderer.update(frame);
  frame.at(2, 2).background = 4;
  EXPECT_EQ(renderer.update(frame), "\x1b[2;2H\x1b[41mb");
}

TEST(Renderer, ShortGapIsCrossedByReprintingIt) {
  Renderer renderer;
  Frame frame = blankFrame();
  put(frame, 5, 10, U"ayc", 7, 0);
  renderer.update(frame);
  put(frame, 5, 10, U"XyZ", 7, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[5;10HXyZ");
}

TEST(Renderer, GapInOtherColoursIsNotReprinted) {
  Renderer renderer;
  Frame frame = blankFrame();
  put(frame, 5, 10, U"a", 7, 0);
  put(frame, 5, 11, U"y", 4, 0);
  put(frame, 5, 12, U"c", 7, 0);
  renderer.update(frame);
  frame.at(5, 10).ch = U'X';
  frame.at(5, 12).ch = U'Z';
  EXPECT_EQ(renderer.update(frame), "\x1b[5;10HX\x1b[CZ");
}

struct MoveCase {
  int fromRow, fromColumn, toRow, toColumn;
  const char* bytes;
};
void PrintTo(const MoveCase& c, std::ostream* out) {
  test_support::printCase(out, c.fromRow, c.fromColumn, c.toRow, c.toColumn, c.bytes);
}

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, TakeTheShortestForm) {
  const MoveCase& c = GetParam();
  Renderer renderer;
  Frame frame = blankFrame();
  frame.cursorVisible = true;
  frame.cursorRow = c.fromRow;
  frame.cursorColumn = c.fromColumn;
  renderer.update(frame);
  frame.cursorRow = c.toRow;
  frame.cursorColumn = c.toColumn;
  EXPECT_EQ(renderer.update(frame), c.bytes);
}

const MoveCase kMoves[] = {
    {10, 20, 10, 19, "\b"},
    {10, 20, 10, 16, "\b\b\b\b"},
    {10, 20, 10, 15, "\x1b[5D"},
    {10, 20, 10, 1, "\r"},
    {10, 20, 10, 2, "\r\x1b[C"},
    {10, 20, 10, 21, " "},  // the blank under the cursor written again
    {10, 20, 10, 23, "   "},
    {10, 20, 10, 25, "\x1b[5C"},
    {10, 20, 11, 20, "\n"},
    {10, 20, 13, 20, "\n\n\n"},
    {10, 20, 9, 20, "\x1bM"},
    {10, 20, 12, 1, "\r\n\n"},
    {10, 20, 2, 20, "\x1b[8A"},
    {10, 20, 11, 22, "\x1b[2C\n"},
    {10, 20, 1, 1, "\x1b[H"},
    {10, 20, 20, 30, "\x1b[20;30H"},
    {10, 20, 25, 80, "\x1b[25;80H"},
    {10, 20, 10, 20, ""},
};
INSTANTIATE_TEST_SUITE_P(Moves, CursorMoves, ::testing::ValuesIn(kMoves));

TEST(Renderer, LastColumnLeavesOnlyAbsoluteColumnMoves) {
  Renderer renderer;  // exactly 80 columns: writing column 80 may leave a pending wrap
  Frame frame = blankFrame();
  renderer.update(frame);
  frame.at(3, 80).ch = U'x';
  frame.at(4, 79).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\x1b[3;80Hx\x1b[79G\ny");
}

TEST(Renderer, WiderTerminalKeepsTheColumnAfterColumn80) {
  Renderer renderer(25, 100);
  Frame frame = blankFrame();
  renderer.update(frame);  // ends after column 80 of row 25, in column 81
  frame.at(3, 80).ch = U'x';
  frame.at(4, 79).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\b\x1b[3dx\b\b\ny");
}

TEST(Renderer, FullRedrawClearsInTheBorderColour) {
  Renderer renderer(30, 100, TerminalCapabilities{.backgroundColourErase = true});
  Frame frame = blankFrame();
  frame.border = 4;
  std::string bytes = renderer.update(frame);
  const std::string start = "\x1b[?7l\x1b[?25l\x1b[0;37;41m\x1b[H\x1b[2J\x1b[40m ";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
}

TEST(Renderer, NewBorderColourRepaintsTheAreaAroundTheScreen) {
  Renderer renderer(30, 100,
                    TerminalCapabilities{.backgroundColourErase = true, .eraseInLine = true});
  Frame frame = blankFrame();
  frame.border = 4;
  renderer.update(frame);  // ends after column 80 of row 25
  frame.border = 1;
  std::string expected =
      "\x1b[1d\x1b[44m\x1b[K" + repeat("\n\x1b[K", 24) + "\r\n\x1b[K" + repeat("\n\x1b[K", 4);
  EXPECT_EQ(renderer.update(frame), expected);
}

TEST(Renderer, NewBorderColourErasesBelowTheScreenInOneGo) {
  Renderer renderer(30, 100, kErasing);
  Frame frame = blankFrame();
  frame.border = 4;
  // Cleared in the screen's blank, then the area around it in the border colour, rows below
  // the screen at once; the cells are all there already.
  EXPECT_EQ(renderer.update(frame),
            "\x1b[?7l\x1b[?25l\x1b[H\x1b[0;37;40m\x1b[J\x1b[81G\x1b[41m\x1b[K" +
                repeat("\n\x1b[K", 24) + "\r\n\x1b[J");
  frame.border = 1;
  EXPECT_EQ(renderer.update(frame),
            "\x1b[1;81H\x1b[44m\x1b[K" + repeat("\n\x1b[K", 24) + "\r\n\x1b[J");
}

// Without background colour erase an erased cell shows the terminal's own colours: the area
// around the screen is written in blanks.
TEST(Renderer, BorderWithoutBackgroundColourEraseIsWrittenInBlanks) {
  Renderer renderer(27, 90);
  Frame frame = blankFrame();
  frame.border = 4;
  const std::string border = "\x1b[81G" + std::string(10, ' ') +
                             repeat("\x1b[81G\n" + std::string(10, ' '), 24) +
                             repeat("\r\n" + std::string(90, ' '), 2);
  EXPECT_EQ(renderer.update(frame), "\x1b[?7l\x1b[?25l\x1b[0;37;41m\x1b[H\x1b[2J" + border +
                                        "\x1b[H\x1b[40m" + kBlankRow +
                                        repeat("\r\n" + kBlankRow, 24));
  frame.border = 1;
  EXPECT_EQ(renderer.update(frame), "\x1b[1d\x1b[44m" + std::string(10, ' ') +
                                        repeat("\x1b[81G\n" + std::string(10, ' '), 24) +
                                        repeat("\r\n" + std::string(90, ' '), 2));
}

TEST(Renderer, NewBorderColourOnAnExactTerminalSendsNothing) {
  Renderer renderer;
  Frame frame = blankFrame();
  renderer.update(frame);
  frame.border = 4;
  EXPECT_EQ(renderer.update(frame), "");
}

TEST(Renderer, CursorShapeAndVisibility) {
  Renderer renderer;
  Frame frame = blankFrame();
  frame.cursorVisible = true;
  frame.cursorRow = 25;
  frame.cursorColumn = 1;
  std::string first = renderer.update(frame);
  EXPECT_EQ(first.substr(first.size() - 11), "\x1b[3 q\x1b[?25h");  // underline, then shown
  frame.cursorShape = CursorShape::Block;
  EXPECT_EQ(renderer.update(frame), "\x1b[1 q");
  frame.cursorShape = CursorShape::Underline;
  EXPECT_EQ(renderer.update(frame), "\x1b[3 q");
  frame.cursorVisible = false;
  EXPECT_EQ(renderer.update(frame), "\x1b[?25l");
  frame.cursorVisible = true;
  EXPECT_EQ(renderer.update(frame), "\x1b[?25h");
}

TEST(Renderer, ResizeAndInvalidateRedrawEverything) {
  Renderer renderer;
  Frame frame = blankFrame();
  renderer.update(frame);
  renderer.resize(25, 80);
  EXPECT_EQ(renderer.update(frame), kBlankRedraw);
  EXPECT_EQ(renderer.update(frame), "");
  renderer.invalidate();
  EXPECT_EQ(renderer.update(frame), kBlankRedraw);
}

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

// The banner's box: yellow on red, rows 5 to 7, columns 12 to 67.
Frame bannerFrame() {
  Frame frame = blankFrame(14, 4);
  put(frame, 5, 12, U"\u2554" + std::u32string(54, U'\u2550') + U"\u2557", 14, 4);
  put(frame, 6, 12, U"\u2551", 14, 4);
  put(frame, 6, 67, U"\u2551", 14, 4);
  put(frame, 7, 12, U"\u255a" + std::u32string(54, U'\u2550') + U"\u255d", 14, 4);
  return frame;
}

const std::string kTopLeft = "\u2554", kHorizontal = "\u2550", kTopRight = "\u2557",
                  kVertical = "\u2551", kBottomLeft = "\u255a", kBottomRight = "\u255d";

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

TEST(Renderer, CellsAreSentAsUtf8AndUnprintablesAsQuestionMarks) {
  Renderer renderer;
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 1, 1, U"\u2554\u2550\u00e9\u0007\u4e00\U0001f600\U00010348", 7, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[H\xe2\x95\x94\xe2\x95\x90\xc3\xa9???\xf0\x90\x8d\x88");
}

struct TextCase {
  char32_t ch;
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* out) { test_support::printCase(out, c.ch, c.text); }
class CellTexts : public ::testing::TestWithParam<TextCase> {};
TEST_P(CellTexts, Encode) { EXPECT_EQ(cellText(GetParam().ch), GetParam().text); }
const TextCase kTexts[] = {
    {U'A', "A"},
    {U'~', "~"},
    {U'\u00e9', "\xc3\xa9"},
    {U'\u2557', "\xe2\x95\x97"},
    {U'\u255d', "\xe2\x95\x9d"},
    {U'\U00010348', "\xf0\x90\x8d\x88"},
    {0x1b, "?"},
    {0x7f, "?"},
    {0x9b, "?"},
    {0x0301, "?"},
    {0x4e00, "?"},
    {0x1f600, "?"},
    {0xd800, "?"},
    {0x110000, "?"},
    {0x00, "?"},
};
INSTANTIATE_TEST_SUITE_P(Characters, CellTexts, ::testing::ValuesIn(kTexts));

TEST(Renderer, SmallTerminalNotice) {
  EXPECT_EQ(smallTerminalNotice(24, 80, {}),
            "\x1b[0m\x1b[?25l\x1b[H\x1b[2J"
            "Please enlarge this terminal\r\n"
            "to 80 columns by 25 rows.\r\n"
            "(It has 80 columns by 24 rows.)");
}

TEST(Renderer, SmallTerminalNoticeHidesTheCursorOnlyWhereItCanBeShownAgain) {
  EXPECT_EQ(smallTerminalNotice(20, 70, {.cursorVisibility = false}).find("\x1b[?25"),
            std::string::npos);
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

// --- a locale that is not UTF-8 ---

// A box of inner width 2 on rows 3 to 5 from column 11.
Frame smallBoxFrame() {
  Frame frame = blankFrame();
  put(frame, 3, 11, U"\u2554\u2550\u2550\u2557", 7, 0);
  put(frame, 4, 11, U"\u2551", 7, 0);
  put(frame, 4, 14, U"\u2551", 7, 0);
  put(frame, 5, 11, U"\u255a\u2550\u2550\u255d", 7, 0);
  return frame;
}

struct LineSetCase {
  const char* name;
  TerminalCapabilities capabilities;
  std::string bytes;  // the box drawn on a blank screen
};

class EightBitBox : public ::testing::TestWithParam<LineSetCase> {};

TEST_P(EightBitBox, IsDrawnInTheLineSet) {
  Renderer renderer(kRows, kColumns, GetParam().capabilities);
  renderer.update(blankFrame());
  EXPECT_EQ(renderer.update(smallBoxFrame()), GetParam().bytes);
}

const LineSetCase kLineSets[] = {
    // xterm: the DEC line set as G0; repeat and erases as on any xterm.
    {"xterm",
     {.backgroundColourErase = true,
      .eraseInLine = true,
      .eraseInDisplay = true,
      .eraseCharacters = true,
      .eightBit = true,
      .lineSetOn = "\x1b(0",
      .lineSetOff = "\x1b(B",
      .linePieces = "lqkxmj"},
     "\x1b[3;11H\x1b(0lqqk\b\nx\b\b\b\bx\b\nmqqj\x1b(B"},
    // vt100: G1 made the line set once, then shifted in and out.
    {"vt100",
     {.backgroundColourErase = true,
      .eraseInDisplay = true,
      .eightBit = true,
      .lineSetOn = "\x0e",
      .lineSetOff = "\x0f",
      .lineSetEnable = "\x1b(B\x1b)0",
      .linePieces = "lqkxmj"},
     "\x1b[3;11H\x1b(B\x1b)0\x0elqqk\b\nx\b\b\b\bx\b\nmqqj\x0f"},
    // No line set: plain characters, and the gap of row 4 is reprinted.
    {"none",
     {.backgroundColourErase = true, .eraseInDisplay = true, .eightBit = true},
     "\x1b[3;11H+--+\b\n|\b\b\b\b|\b\n+--+"},
};
INSTANTIATE_TEST_SUITE_P(Terminals, EightBitBox, ::testing::ValuesIn(kLineSets),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The boxes the user chose (DEALER_SUITE_BOXES), in a UTF-8 locale and in one that is not, on
// xterm with its line set; a box with an e acute inside, to show the locale's own text.
struct BoxStyleCase {
  const char* name;
  BoxStyle boxes;
  bool eightBit;
  std::string bytes;
};

class ChosenBoxes : public ::testing::TestWithParam<BoxStyleCase> {};

TEST_P(ChosenBoxes, AreDrawnAsChosenInEitherLocale) {
  const BoxStyleCase& c = GetParam();
  Renderer renderer(kRows, kColumns,
                    TerminalCapabilities{.backgroundColourErase = true,
                                         .eraseInDisplay = true,
                                         .eightBit = c.eightBit,
                                         .boxes = c.boxes,
                                         .lineSetOn = "\x1b(0",
                                         .lineSetOff = "\x1b(B",
                                         .linePieces = "lqkxmj"});
  renderer.update(blankFrame());
  Frame frame = smallBoxFrame();
  frame.at(4, 12).ch = U'\u00e9';
  EXPECT_EQ(renderer.update(frame), c.bytes);
}

// Row 4 is written straight through: its side, the e acute, a blank and its other side.
std::string utf8Box(const std::string& eAcute) {
  return "\x1b[3;11H" + kTopLeft + repeat(kHorizontal, 2) + kTopRight + "\b\b\b\b\n" + kVertical +
         eAcute + " " + kVertical + "\b\b\b\b\n" + kBottomLeft + repeat(kHorizontal, 2) +
         kBottomRight;
}
std::string lineSetBox(const std::string& eAcute) {
  return "\x1b[3;11H\x1b(0lqqk\b\b\b\b\nx\x1b(B" + eAcute + " \x1b(0x\b\b\b\b\nmqqj\x1b(B";
}
std::string plainBox(const std::string& eAcute) {
  return "\x1b[3;11H+--+\b\b\b\b\n|" + eAcute + " |\b\b\b\b\n+--+";
}
const BoxStyleCase kBoxStyles[] = {
    {"locale_utf8", BoxStyle::OfLocale, false, utf8Box("\xc3\xa9")},
    {"locale_eight_bit", BoxStyle::OfLocale, true, lineSetBox("\xe9")},
    {"unicode_utf8", BoxStyle::Unicode, false, utf8Box("\xc3\xa9")},
    // Only the boxes leave the locale's one byte a character.
    {"unicode_eight_bit", BoxStyle::Unicode, true, utf8Box("\xe9")},
    {"line_set_utf8", BoxStyle::LineSet, false, lineSetBox("\xc3\xa9")},
    {"line_set_eight_bit", BoxStyle::LineSet, true, lineSetBox("\xe9")},
    {"plain_utf8", BoxStyle::Plain, false, plainBox("\xc3\xa9")},
    {"plain_eight_bit", BoxStyle::Plain, true, plainBox("\xe9")},
};
INSTANTIATE_TEST_SUITE_P(Styles, ChosenBoxes, ::testing::ValuesIn(kBoxStyles),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(Renderer, EightBitLineSetIsEnabledOnlyOnceAndEndsEveryUpdate) {
  const LineSetCase& vt100 = kLineSets[1];
  Renderer renderer(kRows, kColumns, vt100.capabilities);
  Frame frame = blankFrame();
  renderer.update(frame);
  frame.at(3, 11).ch = U'\u2550';
  EXPECT_EQ(renderer.update(frame), "\x1b[3;11H\x1b(B\x1b)0\x0eq\x0f");
  frame.at(3, 12).ch = U'\u2550';
  frame.at(3, 13).ch = U'A';
  EXPECT_EQ(renderer.update(frame),
            "\x0eq\x0f"
            "A");
}

TEST(Renderer, EightBitWritesLatinOneAsItsBytesAndOthersAsQuestionMarks) {
  Renderer renderer(kRows, kColumns, TerminalCapabilities{.eightBit = true});
  Frame frame = blankFrame();
  renderer.update(frame);
  put(frame, 2, 1, U"Jos\u00e9 \u20ac\u00ff", 7, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[2HJos\xe9 ?\xff");
}

}  // namespace
}  // namespace console
