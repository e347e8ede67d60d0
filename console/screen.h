// The Console: a 25x80 colour text screen as a plain cell grid with a cursor, current colours,
// a border colour and a text window, and the screen operations built on it (boxes, title frames,
// the start-up sequence, the title banner and the program exit).
//
// The Console is the only mutable state shared by a program's flow. It draws into its grid and
// hands the grid to its Terminal whenever the program waits (for a key or a pause), so the user
// sees every change and the terminal receives only what changed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/terminal.h"

namespace console {

// Box characters of the code page 437 double-line set, as UTF-8 texts.
namespace box {
inline constexpr std::string_view kTopLeft = "\u2554";      // 201
inline constexpr std::string_view kHorizontal = "\u2550";   // 205
inline constexpr std::string_view kTopRight = "\u2557";     // 187
inline constexpr std::string_view kVertical = "\u2551";     // 186
inline constexpr std::string_view kBottomLeft = "\u255a";   // 200
inline constexpr std::string_view kBottomRight = "\u255d";  // 188
// `count` copies of the horizontal line.
std::string horizontal(int count);
}  // namespace box

class Console {
 public:
  explicit Console(Terminal& terminal);

  // --- console operations ---
  void placeCursor(int row, int column);
  void setColours(int foreground, int background);
  void setColours(int foreground, int background, int border);
  void setColours(const Colours& colours);
  void clearScreen();
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  void tabTo(int column);
  void setTextWindow(int top, int bottom);
  void setTextMode();

  // --- waiting, the bell ---
  // Blocks until a key arrives (an idle program uses no CPU). CTRL+C ends the program with
  // "*Break*" here, whatever question is waiting.
  Key waitKey();
  // The key typed, if any, without waiting (an empty key when none is); CTRL+C ends the program
  // as in waitKey, and so does a signal that asks it to end.
  Key pollKey();
  void bell();
  void pause(int milliseconds);
  // Shows the grid now (waiting does this by itself).
  void present();

  // --- state, for the entry layer and for tests ---
  int row() const { return row_; }
  int column() const { return column_; }  // 81 after a write that filled column 80
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return frame_.border; }
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }
  const Cell& cell(int row, int column) const { return frame_.at(row, column); }
  const Frame& frame() const { return frame_; }
  // Puts every cell back as it stood in `before`, characters and colours; the cursor, the
  // current colours, the border and the text window stay as they are.
  void restoreCells(const Frame& before) { frame_.cells = before.cells; }

  // Writes one code point at the cursor exactly like writeText. A form feed clears the window.
  void writeChar(char32_t ch);
  // Writes a code point at a position in the current colours without moving the cursor.
  void putCell(int row, int column, char32_t ch);
  // A line end: column 1 of the next row, scrolling the window on its last row.
  void lineEnd();
  // Scrolls the text window up by one row, blanking its last row in the current colours.
  void scrollWindow();
  void setCursorVisible(bool visible) { frame_.cursorVisible = visible; }
  void setCursorShape(CursorShape shape) { frame_.cursorShape = shape; }
  Terminal& terminal() { return terminal_; }

 private:
  // CTRL+C: the typed-ahead keys are thrown away and the program ends with "*Break*".
  [[noreturn]] void breakProgram();

  Terminal& terminal_;
  Frame frame_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = colour::kLightGrey;
  int background_ = colour::kBlack;
  int top_ = 1;
  int bottom_ = kRows;
};

// --- screen operations ---

// A double-line box in the current colours, inside blanked; the cursor ends at column 1 of the
// row below `bottomRow`.
void drawBox(Console& console, int topRow, int leftColumn, int innerWidth, int bottomRow);

// A three-line double-line box written from the cursor's row at `column` (reached with tabTo):
// `inner` stands between the two vertical lines; the cursor ends at column 1 below the box.
void drawBoxAtCursor(Console& console, int column, std::string_view inner);

// A one-line question box: a double-line box of three rows from `topRow`, the question on its
// middle row from `textColumn`.
struct QuestionBox {
  int topRow;
  int leftColumn;
  int innerWidth;
  int textColumn;
};
// The box in the current colours, inside blanked, and the cursor on its middle row at the text
// column, where the question is written or asked.
void drawQuestionBox(Console& console, const QuestionBox& box);
// The same box in yellow on red, the colours it leaves.
void drawRedQuestionBox(Console& console, const QuestionBox& box);

// The three-row title frame in yellow on red; leaves yellow on black with a black border.
void drawTitleFrame(Console& console, std::string_view title, int titleColumn);

// Text mode, yellow on red (with a red border when `withBorder`), a cleared screen.
// A program starts through startProgram (program.h), which installs its recovery just before.
void startConsole(Console& console, bool withBorder);

// Unfolds one banner line from the centre of the screen.
void revealLine(Console& console, std::string_view text, int row);

// Every line of a banner unfolds from the centre in pairs of characters, so each has an even
// number of characters (an odd line would lose its middle one). Characters are counted in the
// UTF-8 text as the bytes that start one.
constexpr bool unfoldsInPairs(std::string_view line) {
  std::size_t characters = 0;
  for (char byte : line) {
    if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) ++characters;
  }
  return characters % 2 == 0;
}

namespace detail {
// Not a constant expression: a banner whose constructor reaches it does not compile.
inline void bannerLineHasAnOddLength() {}
}  // namespace detail

// The four lines of a title banner. The constructor runs at compile time only, so a banner with
// a line that does not unfold in pairs is refused by the compiler.
struct Banner {
  consteval Banner(std::string_view titleLine, std::string_view versionLine,
                   std::string_view firstNotice, std::string_view secondNotice)
      : title(titleLine), version(versionLine), notice1(firstNotice), notice2(secondNotice) {
    for (std::string_view line : {title, version, notice1, notice2}) {
      if (!unfoldsInPairs(line)) detail::bannerLineHasAnOddLength();
    }
  }

  std::string_view title;    // row 11
  std::string_view version;  // row 13
  std::string_view notice1;  // row 16
  std::string_view notice2;  // row 18
};
inline constexpr std::string_view kSpaceBarLine = "   Press SpaceBar to continue   ";
// The banner box, the five lines, and the wait for exactly the space bar.
void showTitleBanner(Console& console, const Banner& banner);

// Sets `colours` (or keeps the current ones when empty), clears the screen and ends the program
// (throws ProgramEnd{0}).
[[noreturn]] void exitProgram(Console& console, const std::optional<Colours>& colours);

}  // namespace console
