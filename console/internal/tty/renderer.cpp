#include "console/internal/tty/renderer.h"

#include <algorithm>
#include <array>

#include "console/utf8.h"

namespace console::internal {

namespace {

// Text palette -> ANSI colour: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown
// (ANSI yellow), 7 light grey; 8..15 are the bright forms of the same.
constexpr std::array<int, 8> kAnsiOfPalette{0, 4, 2, 6, 1, 5, 3, 7};

// A cell character that never matches a real one: marks cells whose contents are unknown.
constexpr char32_t kUnknownCell = 0xffffffff;

// The line pieces a box character stands for: top left, horizontal, top right, vertical, bottom
// left, bottom right (double lines and single lines alike); -1 for any other character.
int linePiece(char32_t ch) {
  switch (ch) {
    case U'\u2554':
    case U'\u250c':
      return 0;
    case U'\u2550':
    case U'\u2500':
      return 1;
    case U'\u2557':
    case U'\u2510':
      return 2;
    case U'\u2551':
    case U'\u2502':
      return 3;
    case U'\u255a':
    case U'\u2514':
      return 4;
    case U'\u255d':
    case U'\u2518':
      return 5;
    default:
      return -1;
  }
}

// The pieces drawn in plain characters on a terminal without a line set.
constexpr char kPlainPieces[] = "+-+|++";

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }
// A relative move by n cells: the count is left out when it is 1.
std::string relative(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : csi(n, final);
}

// The blank (a space) that most cells of the frame are, in its colours; the first cell's colours
// when there is none.
Cell commonestBlank(const Frame& frame) {
  std::array<int, 256> counts{};
  for (const Cell& cell : frame.cells) {
    if (cell.ch == U' ')
      ++counts[static_cast<std::size_t>((cell.foreground & 15) << 4 | (cell.background & 15))];
  }
  std::size_t commonest = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (counts[i] > counts[commonest]) commonest = i;
  }
  if (counts[commonest] == 0)
    return Cell{U' ', frame.at(1, 1).foreground, frame.at(1, 1).background};
  return Cell{U' ', static_cast<std::uint8_t>(commonest >> 4),
              static_cast<std::uint8_t>(commonest & 15)};
}

std::string cursorPosition(int row, int column) {
  if (column == 1) return row == 1 ? "\x1b[H" : csi(row, 'H');
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The shorter of `move` (nothing: none) and `other`.
void keepShorter(std::optional<std::string>& move, const std::string& other) {
  if (!move || other.size() < move->size()) move = other;
}

}  // namespace

int ansiColour(int paletteColour) {
  return kAnsiOfPalette[static_cast<std::size_t>(paletteColour & 7)];
}

std::string clearingSequence(const TerminalCapabilities& capabilities) {
  return capabilities.eraseInDisplay ? "\x1b[H\x1b[J" : "\x1b[H\x1b[2J";
}

std::string cellText(char32_t ch) {
  if (ch > 0x10ffff || !isSingleCellPrintable(ch)) return "?";
  return encodeUtf8(ch);
}

Renderer::Renderer(int rows, int columns, TerminalCapabilities capabilities)
    : rows_(rows), columns_(columns), capabilities_(capabilities) {}

void Renderer::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  full_ = true;
}

std::string Renderer::update(const Frame& next) {
  if (!monochrome()) return updateWith(next);
  return updateWith(asShown(next));
}

Frame Renderer::asShown(const Frame& next) const {
  Frame shown = next;
  const std::vector<std::uint8_t> renditions = monochromeRenditions(next, capabilities_);
  for (std::size_t i = 0; i < shown.cells.size(); ++i) {
    shown.cells[i].foreground = renditions[i];
    shown.cells[i].background = colour::kBlack;
  }
  shown.border = colour::kBlack;
  return shown;
}

std::string Renderer::updateWith(const Frame& next) {
  std::string out;
  if (full_) {
    fullRedraw(out, next);
  } else if (clearingMayPay(next)) {
    // Both ways are worked out; the shorter is sent, and the renderer goes on from it.
    Renderer cleared = *this;
    std::string viaClear;
    cleared.clearScreen(viaClear, next);
    cleared.drawChanges(viaClear, next);
    drawChanges(out, next);
    if (viaClear.size() < out.size()) {
      *this = std::move(cleared);
      return viaClear;
    }
    return out;
  }
  drawChanges(out, next);
  return out;
}

void Renderer::fullRedraw(std::string& out, const Frame& next) {
  if (capabilities_.autoWrapOff) out += "\x1b[?7l";        // no auto-wrap at the last column
  if (capabilities_.cursorVisibility) out += "\x1b[?25l";  // no cursor while drawing
  cursorVisible_ = !capabilities_.cursorVisibility;
  lineSetActive_ = false;
  lineSetEnabled_ = false;
  coloursKnown_ = false;
  rowKnown_ = false;
  columnKnown_ = false;
  full_ = false;
  if (canErase(capabilities_.eraseInDisplay)) {
    clearScreen(out, next);
    return;
  }
  setColours(out, monochrome() ? 0 : next.at(1, 1).foreground, next.border);
  out += clearingSequence(capabilities_);
  row_ = 1;
  column_ = 1;
  rowKnown_ = true;
  columnKnown_ = true;
  shown_.border = next.border;
  if (capabilities_.backgroundColourErase || monochrome()) {
    // The whole terminal is now blank in the border colour; without colours, blank in the
    // terminal's own rendition, which is what a plain blank is.
    // The whole terminal is now blank in the border colour.
    for (Cell& cell : shown_.cells) cell = Cell{U' ', foreground_, background_};
    borderKnown_ = true;
  } else {
    // Cleared in the terminal's own colours: every cell and the area around the screen are
    // still to be painted.
    for (Cell& cell : shown_.cells) cell.ch = kUnknownCell;
    borderKnown_ = false;
  }
}

void Renderer::clearScreen(std::string& out, const Frame& next) {
  // Without colours the terminal erases in its own rendition, the plain blank.
  const Cell blank = monochrome() ? Cell{U' ', 0, colour::kBlack} : commonestBlank(next);
  moveTo(out, next, 1, 1);
  setColours(out, blank.foreground, blank.background);
  out += "\x1b[J";
  for (Cell& cell : shown_.cells) cell = blank;
  shown_.border = blank.background;
  borderKnown_ = true;
}

bool Renderer::clearingMayPay(const Frame& next) const {
  if (!canErase(capabilities_.eraseInDisplay)) return false;
  int changed = 0;
  for (std::size_t i = 0; i < next.cells.size(); ++i)
    changed += next.cells[i] != shown_.cells[i] ? 1 : 0;
  return changed > kColumns;
}

void Renderer::drawChanges(std::string& out, const Frame& next) {
  if (!borderKnown_ || next.border != shown_.border) paintBorder(out, next.border);
  for (int row = 1; row <= kRows; ++row) drawRow(out, next, row);
  endLineSet(out);
  placeCursor(out, next);
}

void Renderer::drawRow(std::string& out, const Frame& next, int row) {
  const std::vector<Run> runs = planRow(next, row);
  if (runs.size() < 2) {
    drawRuns(out, next, row, runs, false);
    return;
  }
  // A row of a few far-apart changes (the two sides of a box) may be reached more cheaply from
  // its right end: both ways are worked out and the shorter is kept.
  Renderer backwards = *this;
  std::string backwardsOut;
  backwards.drawRuns(backwardsOut, next, row, runs, true);
  std::string forwardsOut;
  drawRuns(forwardsOut, next, row, runs, false);
  if (backwardsOut.size() < forwardsOut.size()) {
    *this = std::move(backwards);
    out += backwardsOut;
  } else {
    out += forwardsOut;
  }
}

std::vector<Renderer::Run> Renderer::planRow(const Frame& next, int row) const {
  std::vector<Run> runs;
  int column = 1;
  while (column <= kColumns) {
    if (next.at(row, column) == shown_.at(row, column)) {
      ++column;
      continue;
    }
    // The cells from here on that equal this one, up to the last of them that changes.
    const Cell& cell = next.at(row, column);
    int end = column + 1;
    int to = column + 1;
    for (; end <= kColumns && next.at(row, end) == cell; ++end) {
      if (shown_.at(row, end) != cell) to = end + 1;
    }
    const bool later = changesFrom(next, row, to);
    // Its changed cells are written one by one until the rest of them is cheaper in one go.
    for (int from = column; from < to; ++from) {
      if (next.at(row, from) == shown_.at(row, from)) continue;
      runs.push_back(cheapestRun(cell, from, to, end > kColumns, later));
      if (runs.back().form != RunForm::OneCell) break;
    }
    column = runs.back().to;
  }
  return runs;
}

bool Renderer::changesFrom(const Frame& next, int row, int column) const {
  for (; column <= kColumns; ++column) {
    if (next.at(row, column) != shown_.at(row, column)) return true;
  }
  return false;
}

Renderer::Run Renderer::cheapestRun(const Cell& cell, int from, int to, bool toRowEnd,
                                    bool later) const {
  const int count = to - from;
  Run best{from, from + 1, RunForm::OneCell};
  if (count < 2) return best;
  const std::string text = glyph(cell.ch);
  std::size_t cost = text.size() * static_cast<std::size_t>(count);  // each cell written
  auto consider = [&](Run run, std::size_t runCost) {
    if (runCost < cost) {
      best = run;
      cost = runCost;
    }
  };
  if (cell.ch != U' ' || (monochrome() && cell.foreground != 0)) return best;
  // Erasing to the line end reaches the area around the screen on a wider terminal.
  if (canErase(capabilities_.eraseInLine) && toRowEnd &&
      (columns_ == kColumns || cell.background == shown_.border)) {
    consider({from, kColumns + 1, RunForm::ErasedToLineEnd}, 3);
  }
  if (canErase(capabilities_.eraseCharacters)) {
    // The cursor stays where the erase began: a later change on the row has further to go.
    consider({from, to, RunForm::ErasedCharacters},
             csi(count, 'X').size() + (later ? relative(count, 'C').size() : 0));
  }
  return best;
}

void Renderer::drawRuns(std::string& out, const Frame& next, int row, const std::vector<Run>& runs,
                        bool backwards) {
  if (backwards) {
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) drawRun(out, next, row, *run);
  } else {
    for (const Run& run : runs) drawRun(out, next, row, run);
  }
}

void Renderer::drawRun(std::string& out, const Frame& next, int row, const Run& run) {
  if (run.form == RunForm::OneCell) {
    drawCell(out, next, row, run.from);
    return;
  }
  const Cell& cell = next.at(row, run.from);
  moveTo(out, next, row, run.from);
  setColours(out, cell.foreground, cell.background);
  switch (run.form) {
    case RunForm::ErasedToLineEnd:
      out += "\x1b[K";  // the cursor stays
      break;
    case RunForm::ErasedCharacters:
      out += csi(run.to - run.from, 'X');  // the cursor stays
      break;
    case RunForm::OneCell:
      break;
  }
  for (int column = run.from; column < run.to; ++column) shown_.at(row, column) = cell;
}

void Renderer::paintBorder(std::string& out, std::uint8_t border) {
  std::uint8_t foreground =
      coloursKnown_ ? foreground_ : static_cast<std::uint8_t>(colour::kLightGrey);
  if (monochrome()) foreground = 0;  // the area around the screen is plain
  if (columns_ > kColumns) {
    for (int row = 1; row <= kRows; ++row)
      paintBorderRow(out, row, kColumns + 1, foreground, border);
  }
  if (rows_ > kRows) {
    if (canErase(capabilities_.eraseInDisplay)) {
      moveTo(out, shown_, kRows + 1, 1);
      setColours(out, foreground, border);
      out += "\x1b[J";
    } else {
      for (int row = kRows + 1; row <= rows_; ++row)
        paintBorderRow(out, row, 1, foreground, border);
    }
  }
  shown_.border = border;
  borderKnown_ = true;
}

void Renderer::paintBorderRow(std::string& out, int row, int column, std::uint8_t foreground,
                              std::uint8_t border) {
  moveTo(out, shown_, row, column);
  setColours(out, foreground, border);
  endLineSet(out);
  if (canErase(capabilities_.eraseInLine)) {
    out += "\x1b[K";
    return;
  }
  out += std::string(static_cast<std::size_t>(columns_ - column + 1), ' ');
  columnKnown_ = false;  // the terminal's last column was written
}

void Renderer::drawCell(std::string& out, const Frame& next, int row, int column) {
  const Cell& cell = next.at(row, column);
  moveTo(out, next, row, column);
  setColours(out, cell.foreground, cell.background);
  writeGlyph(out, cell.ch);
  shown_.at(row, column) = cell;
  advancePast(column);
}

void Renderer::advancePast(int column) {
  if (column < kColumns || columns_ > kColumns) {
    column_ = column + 1;
  } else {
    // In the last column of the terminal the cursor stays put or waits to wrap, depending on
    // the terminal: only an absolute column is safe from here.
    columnKnown_ = false;
  }
}

void Renderer::placeCursor(std::string& out, const Frame& next) {
  if (!capabilities_.cursorVisibility) {
    // A cursor that cannot be hidden is at least left where the frame wants it.
    if (next.cursorVisible) moveTo(out, next, next.cursorRow, next.cursorColumn);
    placeCursorShape(out, next);
    return;
  }
  if (!next.cursorVisible) {
    if (cursorVisible_) out += "\x1b[?25l";
    cursorVisible_ = false;
    return;
  }
  moveTo(out, next, next.cursorRow, next.cursorColumn);
  placeCursorShape(out, next);
  if (!cursorVisible_) out += "\x1b[?25h";
  cursorVisible_ = true;
}

void Renderer::placeCursorShape(std::string& out, const Frame& next) {
  if (!capabilities_.cursorShape || !next.cursorVisible) return;
  if (!cursorShapeKnown_ || cursorShape_ != next.cursorShape) {
    // DECSCUSR, blinking like the PC's cursor: underline while overwriting, block for insert.
    out += next.cursorShape == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
    cursorShape_ = next.cursorShape;
    cursorShapeKnown_ = true;
    cursorShapeSet_ = true;
  }
}

bool Renderer::reprintable(const Frame& next, int row, int from, int to) const {
  if (!coloursKnown_ || lineSetActive_ || row > kRows || to > kColumns + 1) return false;
  for (int column = from; column < to; ++column) {
    const Cell& cell = next.at(row, column);
    if (cell != shown_.at(row, column)) return false;
    bool lineSet = false;
    glyph(cell.ch, lineSet);
    if (lineSet) return false;
    if (cell.foreground != foreground_ || cell.background != background_) return false;
  }
  return true;
}

void Renderer::moveTo(std::string& out, const Frame& next, int row, int column) {
  if (rowKnown_ && columnKnown_ && row == row_ && column == column_) return;
  std::string best = cursorPosition(row, column);
  if (rowKnown_) {
    const std::optional<std::string> across = horizontalMove(next, row, column);
    const std::optional<std::string> upOrDown = verticalMove(row);
    if (across && upOrDown && across->size() + upOrDown->size() < best.size())
      best = *across + *upOrDown;
  }
  out += best;
  row_ = row;
  column_ = column;
  rowKnown_ = true;
  columnKnown_ = true;
}

std::optional<std::string> Renderer::verticalMove(int row) const {
  int rows = row - row_;
  if (rows == 0) return std::string();
  std::optional<std::string> move;
  if (rows > 0) {
    // Line feeds move straight down: output processing is off, so no carriage return.
    move = std::string(static_cast<std::size_t>(rows), '\n');
    if (capabilities_.relativeMoves) keepShorter(move, relative(rows, 'B'));
  } else {
    if (rows == -1 && capabilities_.reverseIndex) move = "\x1bM";  // reverse index: one row up
    if (capabilities_.relativeMoves) keepShorter(move, relative(-rows, 'A'));
  }
  if (capabilities_.rowAddress) keepShorter(move, csi(row, 'd'));
  return move;
}

std::optional<std::string> Renderer::horizontalMove(const Frame& next, int row, int column) const {
  std::optional<std::string> move;
  if (column == 1) move = "\r";
  if (column > 1 && capabilities_.relativeMoves) move = "\r" + relative(column - 1, 'C');
  if (capabilities_.columnAddress) keepShorter(move, csi(column, 'G'));
  if (!columnKnown_) return move;
  int columns = column - column_;
  if (columns == 0) return std::string();
  if (columns < 0) {
    keepShorter(move, std::string(static_cast<std::size_t>(-columns), '\b'));
    if (capabilities_.relativeMoves) keepShorter(move, relative(-columns, 'D'));
    return move;
  }
  if (capabilities_.relativeMoves) keepShorter(move, relative(columns, 'C'));
  if (row == row_ && reprintable(next, row, column_, column)) {
    // Writing the cells in between again, as they are, moves the cursor over them.
    std::string cells;
    for (int c = column_; c < column; ++c) cells += glyph(next.at(row, c).ch);
    keepShorter(move, cells);
  }
  return move;
}

void Renderer::setColours(std::string& out, std::uint8_t foreground, std::uint8_t background) {
  foreground &= 15;
  background &= 15;
  if (monochrome()) {
    out += monochromeCode(foreground);
    return;
  }
  // Bold that stands for bright (the Linux console) ends with everything else: no entry of
  // those terminals lists SGR 22.
  const bool boldEnds = capabilities_.colours < 16 && capabilities_.brightByBold && coloursKnown_ &&
                        foreground_ >= 8 && foreground < 8;
  if (!coloursKnown_ || boldEnds) {
    coloursKnown_ = false;
    // Also clears any attribute (bold, underline, reverse) the terminal may still have set.
    out += "\x1b[0;" + foregroundCode(foreground) + ";" + backgroundCode(background) + "m";
  } else if (foreground != foreground_ && background != background_) {
    out += "\x1b[" + foregroundCode(foreground) + ";" + backgroundCode(background) + "m";
  } else if (foreground != foreground_) {
    out += "\x1b[" + foregroundCode(foreground) + "m";
  } else if (background != background_) {
    out += "\x1b[" + backgroundCode(background) + "m";
  }
  foreground_ = foreground;
  background_ = background;
  coloursKnown_ = true;
}

std::string Renderer::monochromeCode(std::uint8_t rendition) {
  const std::uint8_t ended = coloursKnown_ ? foreground_ & ~rendition : 0;
  const std::uint8_t started = coloursKnown_ && ended == 0 ? rendition & ~foreground_ : rendition;
  std::string code;
  if (!coloursKnown_ || ended != 0) code = "0";  // an attribute ends only with all of them
  for (const auto& [attribute, parameter] :
       {std::pair{kBold, "1"}, std::pair{kReverse, "7"}, std::pair{kUnderline, "4"}}) {
    if ((started & attribute) == 0) continue;
    if (!code.empty()) code += ";";
    code += parameter;
  }
  foreground_ = rendition;
  background_ = colour::kBlack;
  coloursKnown_ = true;
  return code.empty() ? std::string() : "\x1b[" + code + "m";
}

std::uint8_t monochromeRendition(std::uint8_t foreground, std::uint8_t background,
                                 std::uint8_t plainBackground,
                                 const TerminalCapabilities& capabilities) {
  std::uint8_t rendition = 0;
  if ((foreground & 15) >= 8 && capabilities.bold) rendition |= kBold;
  if ((background & 15) != (plainBackground & 15)) {
    if (capabilities.reverse) {
      rendition |= kReverse;
    } else if (capabilities.underline) {
      rendition |= kUnderline;
    }
  }
  return rendition;
}

namespace {

// Whether two cells are of the same colours.
bool sameColours(const Cell& a, const Cell& b) {
  return (a.foreground & 15) == (b.foreground & 15) && (a.background & 15) == (b.background & 15);
}

// The longest run of blanks that still joins two words of a text in reverse: longer gaps, and
// the blanks before and after the text, are plain.
constexpr int kJoiningBlanks = 2;

// Cells [from, to) of `row`, all of one colour and no line piece: the blanks that are not
// between two words of its text lose their rendition, so that a box's inside costs nothing and
// only its text stands out.
void plainAroundText(const Frame& frame, int row, int from, int to,
                     std::vector<std::uint8_t>& renditions) {
  int column = from;
  while (column < to) {
    if (frame.at(row, column).ch != U' ') {
      ++column;
      continue;
    }
    int end = column;
    while (end < to && frame.at(row, end).ch == U' ') ++end;
    if (column == from || end == to || end - column > kJoiningBlanks) {
      for (int blank = column; blank < end; ++blank)
        renditions[static_cast<std::size_t>((row - 1) * kColumns + blank - 1)] = 0;
    }
    column = end;
  }
}

}  // namespace

std::vector<std::uint8_t> monochromeRenditions(const Frame& frame,
                                               const TerminalCapabilities& capabilities) {
  const std::uint8_t plain = commonestBlank(frame).background & 15;
  std::vector<std::uint8_t> renditions(frame.cells.size());
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    const Cell& cell = frame.cells[i];
    renditions[i] = monochromeRendition(cell.foreground, cell.background, plain, capabilities);
  }
  for (int row = 1; row <= kRows; ++row) {
    int from = 1;
    while (from <= kColumns) {
      if (linePiece(frame.at(row, from).ch) >= 0) {
        ++from;
        continue;
      }
      int to = from + 1;
      while (to <= kColumns && linePiece(frame.at(row, to).ch) < 0 &&
             sameColours(frame.at(row, to), frame.at(row, from)))
        ++to;
      plainAroundText(frame, row, from, to, renditions);
      from = to;
    }
  }
  return renditions;
}

std::string Renderer::foregroundCode(std::uint8_t foreground) const {
  const std::string base = std::to_string(ansiColour(foreground));
  if (capabilities_.colours >= 16 || !capabilities_.brightByBold)
    return (foreground >= 8 ? "9" : "3") + base;
  // Bright is bold here (the Linux console): set for a bright colour, ended for a normal one
  // after a bright one, so that no colour is left bold by the one before it.
  const bool boldOn = coloursKnown_ && foreground_ >= 8;
  if (foreground >= 8) return (boldOn ? "3" : "1;3") + base;
  return (boldOn ? "22;3" : "3") + base;
}

std::string Renderer::backgroundCode(std::uint8_t background) const {
  const bool bright = background >= 8 && capabilities_.colours >= 16;
  return std::to_string((bright ? 100 : 40) + ansiColour(background));
}

std::string Renderer::glyph(char32_t ch, bool& lineSet) const {
  lineSet = false;
  if (const int piece = linePiece(ch); piece >= 0) return boxGlyph(ch, piece, lineSet);
  if (!capabilities_.eightBit) return cellText(ch);
  // One byte a character: ASCII and Latin-1 as themselves, everything else unknown.
  if ((ch >= U' ' && ch < 0x7f) || (ch >= 0xa0 && ch <= 0xff))
    return std::string(1, static_cast<char>(ch));
  return "?";
}

std::string Renderer::boxGlyph(char32_t ch, int piece, bool& lineSet) const {
  BoxStyle style = capabilities_.boxes;
  if (style == BoxStyle::OfLocale)
    style = capabilities_.eightBit ? BoxStyle::LineSet : BoxStyle::Unicode;
  if (style == BoxStyle::Unicode) return cellText(ch);
  if (style == BoxStyle::Plain || capabilities_.lineSetOn.empty() ||
      capabilities_.linePieces.size() != 6) {
    return std::string(1, kPlainPieces[piece]);
  }
  lineSet = true;
  return std::string(1, capabilities_.linePieces[static_cast<std::size_t>(piece)]);
}

std::string Renderer::glyph(char32_t ch) const {
  bool lineSet = false;
  return glyph(ch, lineSet);
}

void Renderer::writeGlyph(std::string& out, char32_t ch) {
  bool lineSet = false;
  const std::string bytes = glyph(ch, lineSet);
  if (lineSet && !lineSetActive_) {
    if (!lineSetEnabled_) out += capabilities_.lineSetEnable;
    lineSetEnabled_ = true;
    out += capabilities_.lineSetOn;
    lineSetActive_ = true;
  } else if (!lineSet) {
    endLineSet(out);
  }
  out += bytes;
}

void Renderer::endLineSet(std::string& out) {
  if (lineSetActive_) out += capabilities_.lineSetOff;
  lineSetActive_ = false;
}

std::string smallTerminalNotice(int rows, int columns, const TerminalCapabilities& capabilities) {
  std::string out = "\x1b[0m";
  if (capabilities.cursorVisibility) out += "\x1b[?25l";
  out += clearingSequence(capabilities);
  out += "Please enlarge this terminal\r\n";
  out += "to 80 columns by 25 rows.\r\n";
  out += "(It has " + std::to_string(columns) + " columns by " + std::to_string(rows) + " rows.)";
  return out;
}

}  // namespace console::internal
