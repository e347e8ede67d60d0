#include "console/renderer.h"

#include <array>

#include "console/utf8.h"

namespace console {

namespace {

// Text palette -> ANSI colour: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown
// (ANSI yellow), 7 light grey; 8..15 are the bright forms of the same.
constexpr std::array<int, 8> kAnsiOfPalette{0, 4, 2, 6, 1, 5, 3, 7};

// A cell character that never matches a real one: marks cells whose contents are unknown.
constexpr char32_t kUnknownCell = 0xffffffff;

int foregroundCode(int colour) { return (colour >= 8 ? 90 : 30) + ansiColour(colour); }
int backgroundCode(int colour) { return (colour >= 8 ? 100 : 40) + ansiColour(colour); }

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }
// A relative move by n cells: the count is left out when it is 1.
std::string relative(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : csi(n, final);
}

std::string cursorPosition(int row, int column) {
  if (column == 1) return row == 1 ? "\x1b[H" : csi(row, 'H');
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

int ansiColour(int paletteColour) {
  return kAnsiOfPalette[static_cast<std::size_t>(paletteColour & 7)];
}

std::string cellText(char32_t ch) {
  if (ch > 0x10ffff || !isSingleCellPrintable(ch)) return "?";
  return encodeUtf8(ch);
}

Renderer::Renderer(int rows, int columns) : rows_(rows), columns_(columns) {}

void Renderer::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  full_ = true;
}

std::string Renderer::update(const Frame& next) {
  std::string out;
  if (full_) {
    fullRedraw(out, next);
  } else if (next.border != shown_.border) {
    paintBorder(out, next.border);
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (next.at(row, column) != shown_.at(row, column)) drawCell(out, next, row, column);
    }
  }
  placeCursor(out, next);
  return out;
}

void Renderer::fullRedraw(std::string& out, const Frame& next) {
  out += "\x1b[?7l\x1b[?25l";  // no auto-wrap at the last column; no cursor while drawing
  cursorVisible_ = false;
  coloursKnown_ = false;
  setColours(out, next.at(1, 1).foreground, next.border);
  out += "\x1b[2J";  // clears in the border colour, which so fills the area around the screen
  rowKnown_ = false;
  columnKnown_ = false;
  for (Cell& cell : shown_.cells) cell.ch = kUnknownCell;
  shown_.border = next.border;
  full_ = false;
}

void Renderer::paintBorder(std::string& out, std::uint8_t border) {
  std::uint8_t foreground = coloursKnown_ ? foreground_ : static_cast<std::uint8_t>(colour::kLightGrey);
  if (columns_ > kColumns) {
    for (int row = 1; row <= kRows; ++row) {
      moveTo(out, shown_, row, kColumns + 1);
      setColours(out, foreground, border);
      out += "\x1b[K";
    }
  }
  if (rows_ > kRows) {
    moveTo(out, shown_, kRows + 1, 1);
    setColours(out, foreground, border);
    out += "\x1b[J";
  }
  shown_.border = border;
}

void Renderer::drawCell(std::string& out, const Frame& next, int row, int column) {
  const Cell& cell = next.at(row, column);
  moveTo(out, next, row, column);
  setColours(out, cell.foreground, cell.background);
  out += cellText(cell.ch);
  shown_.at(row, column) = cell;
  if (column < kColumns || columns_ > kColumns) {
    column_ = column + 1;
  } else {
    // In the last column of the terminal the cursor stays put or waits to wrap, depending on
    // the terminal: only an absolute column is safe from here.
    columnKnown_ = false;
  }
}

void Renderer::placeCursor(std::string& out, const Frame& next) {
  if (!next.cursorVisible) {
    if (cursorVisible_) out += "\x1b[?25l";
    cursorVisible_ = false;
    return;
  }
  moveTo(out, next, next.cursorRow, next.cursorColumn);
  if (!cursorShapeKnown_ || cursorShape_ != next.cursorShape) {
    // DECSCUSR, blinking like the PC's cursor: underline while overwriting, block for insert.
    out += next.cursorShape == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
    cursorShape_ = next.cursorShape;
    cursorShapeKnown_ = true;
  }
  if (!cursorVisible_) out += "\x1b[?25h";
  cursorVisible_ = true;
}

bool Renderer::reprintable(const Frame& next, int row, int from, int to) const {
  if (!coloursKnown_ || row > kRows || to > kColumns + 1) return false;
  for (int column = from; column < to; ++column) {
    const Cell& cell = next.at(row, column);
    if (cell != shown_.at(row, column)) return false;
    if (cell.foreground != foreground_ || cell.background != background_) return false;
  }
  return true;
}

void Renderer::moveTo(std::string& out, const Frame& next, int row, int column) {
  if (rowKnown_ && columnKnown_ && row == row_ && column == column_) return;
  std::string best = cursorPosition(row, column);
  if (rowKnown_) {
    std::string relativeMove = horizontalMove(next, row, column) + verticalMove(row);
    if (relativeMove.size() < best.size()) best = relativeMove;
  }
  out += best;
  row_ = row;
  column_ = column;
  rowKnown_ = true;
  columnKnown_ = true;
}

std::string Renderer::verticalMove(int row) const {
  int rows = row - row_;
  if (rows == 0) return {};
  std::string move;
  if (rows > 0) {
    // Line feeds move straight down: output processing is off, so no carriage return.
    move = std::string(static_cast<std::size_t>(rows), '\n');
    std::string down = relative(rows, 'B');
    if (down.size() < move.size()) move = down;
  } else {
    move = rows == -1 ? std::string("\x1bM") : relative(-rows, 'A');  // reverse index: one row up
  }
  std::string absolute = csi(row, 'd');
  return absolute.size() < move.size() ? absolute : move;
}

std::string Renderer::horizontalMove(const Frame& next, int row, int column) const {
  std::string move = column == 1 ? std::string("\r") : "\r" + relative(column - 1, 'C');
  std::string absolute = csi(column, 'G');
  if (absolute.size() < move.size()) move = absolute;
  if (!columnKnown_) return move;
  int columns = column - column_;
  if (columns == 0) return {};
  if (columns < 0) {
    std::string back = std::string(static_cast<std::size_t>(-columns), '\b');
    std::string left = relative(-columns, 'D');
    if (left.size() < back.size()) back = left;
    return back.size() < move.size() ? back : move;
  }
  std::string right = relative(columns, 'C');
  if (right.size() < move.size()) move = right;
  if (row == row_ && reprintable(next, row, column_, column)) {
    // Writing the cells in between again, as they are, moves the cursor over them.
    std::string cells;
    for (int c = column_; c < column; ++c) cells += cellText(next.at(row, c).ch);
    if (cells.size() < move.size()) move = cells;
  }
  return move;
}

void Renderer::setColours(std::string& out, std::uint8_t foreground, std::uint8_t background) {
  foreground &= 15;
  background &= 15;
  if (!coloursKnown_) {
    // Also clears any attribute (bold, underline, reverse) the terminal may still have set.
    out += "\x1b[0;" + std::to_string(foregroundCode(foreground)) + ";" +
           std::to_string(backgroundCode(background)) + "m";
  } else if (foreground != foreground_ && background != background_) {
    out += "\x1b[" + std::to_string(foregroundCode(foreground)) + ";" +
           std::to_string(backgroundCode(background)) + "m";
  } else if (foreground != foreground_) {
    out += csi(foregroundCode(foreground), 'm');
  } else if (background != background_) {
    out += csi(backgroundCode(background), 'm');
  }
  foreground_ = foreground;
  background_ = background;
  coloursKnown_ = true;
}

std::string smallTerminalNotice(int rows, int columns) {
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
  out += "Please enlarge this terminal\r\n";
  out += "to 80 columns by 25 rows.\r\n";
  out += "(It has " + std::to_string(columns) + " columns by " + std::to_string(rows) + " rows.)";
  return out;
}

}  // namespace console
