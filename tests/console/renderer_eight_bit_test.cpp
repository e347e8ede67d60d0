// The renderer in a locale that is not UTF-8: boxes in the line set or plain characters, and
// Latin-1 bytes.
#include <gtest/gtest.h>

#include <string>

#include "console/internal/tty/renderer.h"
#include "renderer_frames.h"
#include "tests/support/case_printing.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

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
