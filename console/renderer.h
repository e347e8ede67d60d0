// Turns Console frames into the bytes that make a real terminal show them.
//
// Pure: no I/O. The Renderer remembers what the terminal shows (cells, cursor, colours, cursor
// visibility and shape, border) and answers each new frame with only the bytes that change it:
// changed cells, the cheapest cursor movements ("\b", "\r", "\n", CUF/CUB/CUU/CUD, CHA/VPA,
// CUP or reprinting the cells between) and colour changes only where the colour differs. Echoing
// one typed character at the cursor costs a single byte.
//
// It assumes the terminal's output processing is off (raw mode: "\n" moves down without a
// carriage return) and draws the 80x25 screen at the top left of a terminal at least that large,
// painting the rest in the border colour. Its full redraw turns auto-wrap off.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal.h"

namespace console {

// The ANSI colour number (0..7, as in SGR 30..37) of a text-palette colour's base form: the
// palette counts blue as 1 and red as 4, ANSI the other way round.
int ansiColour(int paletteColour);

class Renderer {
 public:
  explicit Renderer(int rows = kRows, int columns = kColumns);

  // The terminal changed size; the next update repaints everything.
  void resize(int rows, int columns);
  // The terminal's contents are unknown (first frame, after a stop): repaint everything next.
  void invalidate() { full_ = true; }

  // The bytes that turn what the terminal shows into `next`.
  std::string update(const Frame& next);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  void fullRedraw(std::string& out, const Frame& next);
  void drawCell(std::string& out, const Frame& next, int row, int column);
  void paintBorder(std::string& out, std::uint8_t border);
  void placeCursor(std::string& out, const Frame& next);
  // Appends the cheapest movement of the terminal's cursor to (row, column).
  void moveTo(std::string& out, const Frame& next, int row, int column);
  std::string verticalMove(int row) const;
  std::string horizontalMove(const Frame& next, int row, int column) const;
  void setColours(std::string& out, std::uint8_t foreground, std::uint8_t background);
  bool reprintable(const Frame& next, int row, int from, int to) const;

  int rows_;
  int columns_;
  bool full_ = true;
  Frame shown_;
  // Where the terminal's cursor is; a write into the last column leaves its column unknown.
  int row_ = 1;
  int column_ = 1;
  bool rowKnown_ = false;
  bool columnKnown_ = false;
  // The colours the terminal writes with, when known.
  bool coloursKnown_ = false;
  std::uint8_t foreground_ = colour::kLightGrey;
  std::uint8_t background_ = colour::kBlack;
  bool cursorVisible_ = false;
  bool cursorShapeKnown_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
};

// The bytes for a terminal too small for the screen: a cleared terminal in its default colours
// with a short notice asking for 80 columns by 25 rows.
std::string smallTerminalNotice(int rows, int columns);

// The UTF-8 form of a cell's character as the terminal is sent it: characters that are not
// printable one cell wide (controls, wide characters, invalid code points) become "?".
std::string cellText(char32_t ch);

}  // namespace console
