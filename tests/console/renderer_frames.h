// What the renderer's tests share: frames to draw and the bytes a whole screen costs (and
// `repeat`, from the devices' fixture).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/internal/tty/renderer.h"
#include "tests/support/devices_fixture.h"

namespace test_support {

using console::Cell;
using console::Frame;
using console::internal::TerminalCapabilities;

inline Frame blankFrame(std::uint8_t foreground = 7, std::uint8_t background = 0) {
  Frame frame;
  for (Cell& cell : frame.cells) cell = Cell{U' ', foreground, background};
  return frame;
}

inline void put(Frame& frame, int row, int column, std::u32string_view text,
                std::uint8_t foreground, std::uint8_t background) {
  for (char32_t ch : text) frame.at(row, column++) = Cell{ch, foreground, background};
}

inline const std::string kBlankRow(80, ' ');

// A terminal that erases in the current background colour, to the end of a line or the screen,
// and a number of cells: xterm's terminfo entry.
inline const TerminalCapabilities kEverything{.backgroundColourErase = true,
                                              .eraseInLine = true,
                                              .eraseInDisplay = true,
                                              .eraseCharacters = true};
inline const TerminalCapabilities kErasing{
    .backgroundColourErase = true, .eraseInLine = true, .eraseInDisplay = true};

// A whole screen of light grey blanks on black, drawn from nothing.
inline const std::string kBlankRedraw =
    "\x1b[?7l\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[2J" + kBlankRow + repeat("\r\n" + kBlankRow, 24);

// The banner's box: yellow on red, rows 5 to 7, columns 12 to 67.
inline Frame bannerFrame() {
  Frame frame = blankFrame(14, 4);
  put(frame, 5, 12, U"\u2554" + std::u32string(54, U'\u2550') + U"\u2557", 14, 4);
  put(frame, 6, 12, U"\u2551", 14, 4);
  put(frame, 6, 67, U"\u2551", 14, 4);
  put(frame, 7, 12, U"\u255a" + std::u32string(54, U'\u2550') + U"\u255d", 14, 4);
  return frame;
}

inline const std::string kTopLeft = "\u2554", kHorizontal = "\u2550", kTopRight = "\u2557",
                         kVertical = "\u2551", kBottomLeft = "\u255a", kBottomRight = "\u255d";

}  // namespace test_support
