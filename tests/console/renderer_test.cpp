// The renderer: what a frame costs in bytes against the one before it, its colours, cursor moves,
// border, cells and the notice of a terminal too small.
#include "console/internal/tty/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "renderer_frames.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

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

// Writing a character moves the terminal's own cursor one column on, to where the frame wants it,
// and the redraw left 14 on 1 as the current colours, so neither a move nor a colour code is
// needed.
TEST(Renderer, EchoOfATypedCharacterIsOneByte) {
  Renderer renderer;
  Frame frame = questionFrame();
  renderer.update(frame);
  // The same Frame object is changed between calls, so the renderer must compare against state of
  // its own, not against the caller's frame.
  put(frame, 5, 7, U"A", 14, 1);
  frame.cursorColumn = 8;
  EXPECT_EQ(renderer.update(frame), "A");
  put(frame, 5, 8, U"b", 14, 1);
  frame.cursorColumn = 9;
  EXPECT_EQ(renderer.update(frame), "b");
}

// The cursor stands in column 9 after "Ab". The first \b takes it to 8, the blank wipes the b and
// moves it to 9 again, and the second \b brings it back to 8.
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

// Blue and red trade places between the palette and SGR, and entries 8 to 15 use the 90 and 100
// ranges. For {14, 4}, 14 is bright 6, which maps to 3 and gives 93, while 4 maps to 1 and gives
// 41.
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

// The bits worth 1 and 4 swap and the bit worth 8 is dropped: 1 becomes 4, 6 becomes 3, and 12
// gives the same 1 as 4 does.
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

// Column 11 still holds the y in the current colours. Printing it again takes one byte, where the
// escape sequence for a step right, \x1b[C, takes three.
TEST(Renderer, ShortGapIsCrossedByReprintingIt) {
  Renderer renderer;
  Frame frame = blankFrame();
  put(frame, 5, 10, U"ayc", 7, 0);
  renderer.update(frame);
  put(frame, 5, 10, U"XyZ", 7, 0);
  EXPECT_EQ(renderer.update(frame), "\x1b[5;10HXyZ");
}

// The unchanged y is in colour 4, so printing it again would need a colour change before and after
// it. The three bytes of \x1b[C are cheaper.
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

// No cell changes between the two updates, so the second returns cursor movement alone. The cursor
// has to be visible, since the renderer sends no move for the place of a hidden one.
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

// Short steps go byte by byte until a counted sequence is shorter. Four \b cost the same four
// bytes as \x1b[4D and win the tie, while five lose to \x1b[5D. One row up takes \x1bM, two bytes
// against three for \x1b[A.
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

// After the x in the last column the renderer doesn't rely on the cursor's column, so it sets
// column 79 outright before the line feed. A \b here could land one column off.
TEST(Renderer, LastColumnLeavesOnlyAbsoluteColumnMoves) {
  Renderer renderer;  // exactly 80 columns: writing column 80 may leave a pending wrap
  Frame frame = blankFrame();
  renderer.update(frame);
  frame.at(3, 80).ch = U'x';
  frame.at(4, 79).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\x1b[3;80Hx\x1b[79G\ny");
}

// With 20 columns to spare, the cursor really is in column 81 and relative moves hold. One \b
// reaches 80 and \x1b[3d row 3. The x ends in 81 again, two \b reach 79, and the line feed goes
// down to row 4.
TEST(Renderer, WiderTerminalKeepsTheColumnAfterColumn80) {
  Renderer renderer(25, 100);
  Frame frame = blankFrame();
  renderer.update(frame);  // ends after column 80 of row 25, in column 81
  frame.at(3, 80).ch = U'x';
  frame.at(4, 79).ch = U'y';
  EXPECT_EQ(renderer.update(frame), "\b\x1b[3dx\b\b\ny");
}

// The clear runs in the border's colour, so it paints the area around the screen too. The switch
// to 40 must come before the first cell, the blank that ends the expected start.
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
  // From column 81, \x1b[1d changes the row alone, and the line feeds keep that column for rows 1
  // to 25. Then \r\n goes to column 1 of row 26, and one erase plus four more cover rows 26 to 30.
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
  // The last erase left the cursor in column 1 of row 26, so this repaint has to set both row and
  // column.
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
  // Ten blanks reach column 90, the terminal's last, so the column is set outright again before
  // the next line feed. The two rows of 90 blanks are rows 26 and 27.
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
  // The shape sequence is five bytes and the show sequence six, so the last 11 bytes are these
  // two, after the cells and the cursor move.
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
  // The size stays 25 by 80, yet resize still makes the renderer forget what is on the terminal.
  // One full redraw settles that.
  renderer.resize(25, 80);
  EXPECT_EQ(renderer.update(frame), kBlankRedraw);
  EXPECT_EQ(renderer.update(frame), "");
  renderer.invalidate();
  EXPECT_EQ(renderer.update(frame), kBlankRedraw);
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
// A cell must fill one column, or the cells after it would be drawn in the wrong place. That rules
// out control codes, the combining accent 0x0301, which takes no column, and the wide 0x4e00 and
// 0x1f600. A surrogate and a value above 0x10ffff have no valid UTF-8 form.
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

// The search is for the start that the hide and show sequences share, so neither of them may
// appear.
TEST(Renderer, SmallTerminalNoticeHidesTheCursorOnlyWhereItCanBeShownAgain) {
  EXPECT_EQ(smallTerminalNotice(20, 70, {.cursorVisibility = false}).find("\x1b[?25"),
            std::string::npos);
}

}  // namespace
}  // namespace console
