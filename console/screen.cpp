/*
 * Draws coloured text into a grid of cells and hands that grid to the terminal when the program
 * waits for a key, pauses or asks for it. Text passes from writeText through writeChar to putCell,
 * while lineEnd moves down or scrolls, so cursor, current colours and window bounds set by one
 * call shape what the next one draws. The boxes, title frame and banner are built from these
 * calls. Ctrl+C and exitProgram leave by throwing ProgramEnd through the calling flow.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/exit_status.h"
#include "console/utf8.h"

namespace console {

namespace {
constexpr int kRevealPauseMs = 12;  // between two steps of a banner line's unfolding
}  // namespace

std::string box::horizontal(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += kHorizontal;
  return out;
}

Console::Console(Terminal& terminal) : terminal_(terminal) {}

// --- console operations ---

void Console::placeCursor(int row, int column) {
  // Clamped to the screen, not to the text window, so text can be placed on rows outside the
  // window.
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Console::setColours(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
}

void Console::setColours(int foreground, int background, int border) {
  setColours(foreground, background);
  frame_.border = static_cast<std::uint8_t>(border & 15);
}

void Console::setColours(const Colours& colours) {
  if (colours.border) {
    setColours(colours.foreground, colours.background, *colours.border);
  } else {
    setColours(colours.foreground, colours.background);
  }
}

void Console::clearScreen() {
  // Only the window's rows are blanked, in the current colours; rows outside it keep their
  // contents.
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) putCell(r, c, U' ');
  }
  row_ = top_;
  column_ = 1;
}

void Console::writeChar(char32_t ch) {
  if (ch == U'\f') {  // a form feed sent to the screen starts a new page: a cleared window
    clearScreen();
    return;
  }
  // The wrap waits for the next character, so writeLine with exactly 80 characters from column 1
  // moves down one row, not two.
  if (column_ > kColumns) lineEnd();
  putCell(row_, column_, ch);
  ++column_;  // 81 after column 80: the next character or line end moves on
}

void Console::writeText(std::string_view text) {
  for (char32_t ch : decodeUtf8(text)) writeChar(ch);
}

void Console::writeLine(std::string_view text) {
  writeText(text);
  lineEnd();
}

void Console::tabTo(int column) {
  column = std::clamp(column, 1, kColumns);
  // A cursor already past the target goes to the next row first. The gap is then filled with
  // blanks that overwrite what stood there.
  if (column_ > column) lineEnd();
  while (column_ < column) writeChar(U' ');
}

void Console::setTextWindow(int top, int bottom) {
  top = std::clamp(top, 1, kRows);
  // Uses the clamped top as its lower limit, so the window always has at least one row.
  bottom = std::clamp(bottom, top, kRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top_;
  column_ = 1;
}

void Console::setTextMode() {
  // The window must be widened first, as clearScreen reaches only the rows inside it.
  setTextWindow(1, kRows);
  frame_.cursorVisible = false;
  frame_.cursorShape = CursorShape::Underline;
  clearScreen();
}

// --- waiting, the bell ---

Key Console::waitKey() {
  present();
  Key key = terminal_.readKey(-1);
  if (key == keys::kCtrlC) breakProgram();
  return key;
}

Key Console::pollKey() {
  present();
  Key key = terminal_.readKey(0);
  if (key == keys::kCtrlC) breakProgram();
  return key;
}

void Console::breakProgram() {
  terminal_.flushInput();
  lineEnd();
  writeText("*Break*");
  present();
  throw ProgramEnd{kBreakStatus, "*Break*"};
}

void Console::bell() { terminal_.bell(); }

void Console::pause(int milliseconds) {
  present();
  terminal_.pause(milliseconds);
}

void Console::present() {
  frame_.cursorRow = row_;
  // After column 80 is filled column_ is 81, but a frame's cursor column ends at 80.
  frame_.cursorColumn = std::min(column_, kColumns);
  terminal_.present(frame_);
}

// --- state ---

void Console::putCell(int row, int column, char32_t ch) {
  // The position is not checked here: column 81 would index the first cell of the next row.
  frame_.at(row, column) =
      Cell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
}

void Console::lineEnd() {
  column_ = 1;
  // Only the window's last row scrolls. Below the window the cursor steps down to row 25 and then
  // stays on it.
  if (row_ == bottom_) {
    scrollWindow();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void Console::scrollWindow() {
  // Copying from the top down reads each row before it is overwritten.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) frame_.at(r, c) = frame_.at(r + 1, c);
  }
  for (int c = 1; c <= kColumns; ++c) putCell(bottom_, c, U' ');
}

// --- screen operations ---

void drawBox(Console& console, int topRow, int leftColumn, int innerWidth, int bottomRow) {
  const int rightColumn = leftColumn + innerWidth + 1;
  const std::string line = box::horizontal(innerWidth);
  console.placeCursor(topRow, leftColumn);
  console.writeText(box::kTopLeft);
  console.writeText(line);
  console.writeLine(box::kTopRight);
  for (int row = topRow + 1; row < bottomRow; ++row) {
    console.placeCursor(row, leftColumn);
    console.writeText(box::kVertical);
    // The blanks tabTo writes on its way to the right side are what clears the inside.
    console.tabTo(rightColumn);
    console.writeLine(box::kVertical);
  }
  console.placeCursor(bottomRow, leftColumn);
  console.writeText(box::kBottomLeft);
  console.writeText(line);
  // This line end scrolls the window if bottomRow is its last row, moving the box up by one.
  console.writeLine(box::kBottomRight);
}

void drawQuestionBox(Console& console, const QuestionBox& box) {
  drawBox(console, box.topRow, box.leftColumn, box.innerWidth, box.topRow + 2);
  console.placeCursor(box.topRow + 1, box.textColumn);
}

void drawRedQuestionBox(Console& console, const QuestionBox& box) {
  console.setColours(kBoxColours);
  drawQuestionBox(console, box);
}

void drawBoxAtCursor(Console& console, int column, std::string_view inner) {
  // Counts characters, not bytes, so the rules match an inner text with multi-byte characters.
  const std::string line = box::horizontal(static_cast<int>(characterCount(inner)));
  console.tabTo(column);
  console.writeLine(std::string(box::kTopLeft) + line + std::string(box::kTopRight));
  console.tabTo(column);
  console.writeLine(std::string(box::kVertical) + std::string(inner) + std::string(box::kVertical));
  console.tabTo(column);
  console.writeLine(std::string(box::kBottomLeft) + line + std::string(box::kBottomRight));
}

void drawTitleFrame(Console& console, std::string_view title, int titleColumn) {
  console.setColours(kBoxColours);
  drawBox(console, 1, 1, 78, 3);
  console.placeCursor(2, titleColumn);
  console.writeText(title);
  console.setColours(kQuestionColours);
}

void startConsole(Console& console, bool withBorder) {
  console.setTextMode();
  if (withBorder) {
    console.setColours(colour::kYellow, colour::kRed, colour::kRed);
  } else {
    console.setColours(kBoxColours);
  }
  // Clears again because setTextMode cleared in the colours that were current before.
  console.clearScreen();
}

void revealLine(Console& console, std::string_view text, int row) {
  const std::vector<char32_t> chars = decodeUtf8(text);
  const auto length = static_cast<int>(chars.size());
  // Step k joins the first k and last k characters from column 40 - k. "ABCD" shows "AD" at column
  // 39, then "ABCD" at column 38, each step covering the one before.
  for (int k = 1; 2 * k <= length; ++k) {
    std::vector<char32_t> step(chars.begin(), chars.begin() + k);
    step.insert(step.end(), chars.end() - k, chars.end());
    console.placeCursor(row, 40 - k);
    console.writeLine(encodeUtf8(step));
    console.pause(kRevealPauseMs);
  }
}

void showTitleBanner(Console& console, const Banner& banner) {
  // The inside spans columns 13 to 66, which a line of 54 characters fills exactly at its last
  // step, k = 27.
  drawBox(console, 5, 12, 54, 19);
  revealLine(console, banner.title, 11);
  revealLine(console, banner.version, 13);
  revealLine(console, banner.notice1, 16);
  revealLine(console, banner.notice2, 18);
  revealLine(console, kSpaceBarLine, 22);
  while (console.waitKey() != keys::kSpace) {
  }
}

void exitProgram(Console& console, const std::optional<Colours>& colours) {
  if (colours) console.setColours(*colours);
  console.clearScreen();
  // Presented before the throw, since nothing after it here would send the cleared grid to the
  // terminal.
  console.present();
  throw ProgramEnd{kFinishedStatus, ""};
}

}  // namespace console
