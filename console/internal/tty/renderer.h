// Turns Console frames into the bytes that make a real terminal show them.
//
// Pure: no I/O. The Renderer remembers what the terminal shows (cells, cursor, colours, cursor
// visibility and shape, border) and answers each new frame with only the bytes that change it:
// changed cells, the cheapest cursor movements ("\b", "\r", "\n", CUF/CUB/CUU/CUD, CHA/VPA,
// CUP or reprinting the cells between) and colour changes only where the colour differs. Echoing
// one typed character at the cursor costs a single byte.
//
// Where the terminal has them (TerminalCapabilities), a run of blanks on a terminal that erases
// in the current background colour costs a handful of bytes, erased (ECH, EL); a screen that
// changes nearly everywhere is cleared first (ED) when that comes out shorter. Without them
// every cell is written. A character is never repeated with REP: terminals whose entry promises
// it (mosh, GNU screen under another terminal's name) leave the cells it should fill as they were.
//
// It assumes the terminal's output processing is off (raw mode: "\n" moves down without a
// carriage return) and draws the 80x25 screen at the top left of a terminal at least that large,
// painting the rest in the border colour. Its full redraw turns auto-wrap off where the terminal
// can (a write into the last column is followed by an absolute move either way).
//
// In a locale that is not UTF-8 (TerminalCapabilities::eightBit) it writes no byte above 127 of
// its own: boxes come from the terminal's line set, switched on and off around them and always
// off at the end of an update. The user may choose the boxes instead (BoxStyle), in either
// locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace console::internal {

// The ANSI colour number (0..7, as in SGR 30..37) of a text-palette colour's base form: the
// palette counts blue as 1 and red as 4, ANSI the other way round.
int ansiColour(int paletteColour);

// How the box characters are sent: as the locale has them (UTF-8 double lines, or in a locale that
// is not UTF-8 the terminal's line set), or as the user chose: UTF-8 double lines, the line set
// (single lines), or "+", "-" and "|".
enum class BoxStyle { OfLocale, Unicode, LineSet, Plain };

// What the terminal does beyond the ANSI basics that the renderer always uses (cursor movement,
// SGR colours, clearing the screen once before a full redraw), as its terminfo entry gives it.
// The erases only save bytes: a frame is shown right without any of them. Erasing is used only
// with background colour erase: elsewhere an erased cell takes the terminal's own default
// colours, which the renderer does not know.
//
// The defaults of the rest are an ANSI terminal with 16 colours; the entry of the terminal turns
// off what it does not have.
struct TerminalCapabilities {
  bool backgroundColourErase = false;  // bce: erased cells take the current background colour
  bool eraseInLine = false;            // el: CSI K erases to the end of the line
  bool eraseInDisplay = false;         // ed: CSI J erases to the end of the screen
  bool eraseCharacters = false;        // ech: CSI n X erases n cells from the cursor on
  // colors: with fewer than 16 a bright background is drawn in its base colour, and a bright
  // foreground as SGR 90..97 still (the terminals that say 8 colours and draw bold by striking
  // each glyph twice take those), or, with brightByBold, bold in its base colour (SGR 1 and
  // 30..37, SGR 22 back to normal): the Linux console.
  int colours = 16;
  bool brightByBold = false;
  bool cursorShape = true;       // Ss: CSI n SP q sets the cursor's shape
  bool cursorVisibility = true;  // civis, cnorm: CSI ?25 l and h hide and show the cursor
  bool autoWrapOff = true;       // rmam: CSI ?7 l turns auto-wrap off
  // How the cursor may move beyond cup (always there), "\r", "\n" and "\b": hpa (CSI n G),
  // vpa (CSI n d), cuu, cud, cuf and cub (CSI n A, B, C, D), ri (ESC M: one row up).
  bool columnAddress = true;
  bool rowAddress = true;
  bool relativeMoves = true;
  bool reverseIndex = true;
  // On an entry without colors (0 colours) the screen's roles are told apart by these: bold,
  // rev and smul (SGR 1, 7 and 4).
  bool bold = true;
  bool reverse = true;
  bool underline = true;
  // Characters are written one byte each (a locale whose character set is not UTF-8): the box
  // characters through the alternate character set below, Latin-1 as its bytes, others as "?".
  bool eightBit = false;
  BoxStyle boxes = BoxStyle::OfLocale;
  std::string lineSetOn{};      // smacs; empty: no line set, boxes are drawn in "+", "-" and "|"
  std::string lineSetOff{};     // rmacs
  std::string lineSetEnable{};  // enacs: sent once before the line set is first used
  // What the terminal takes for the line pieces top left, horizontal, top right, vertical,
  // bottom left, bottom right (acsc's "l", "q", "k", "x", "m", "j"); empty when it lacks one.
  std::string linePieces{};
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

class Renderer {
 public:
  explicit Renderer(int rows = kRows, int columns = kColumns,
                    TerminalCapabilities capabilities = {});

  // The terminal changed size; the next update repaints everything.
  void resize(int rows, int columns);
  // The terminal's contents are unknown (first frame, after a stop): repaint everything next.
  void invalidate() { full_ = true; }

  // The bytes that turn what the terminal shows into `next`.
  std::string update(const Frame& next);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const TerminalCapabilities& capabilities() const { return capabilities_; }
  // Whether the cursor's shape was ever set (Ss): only then is it given back (Se).
  bool cursorShapeSet() const { return cursorShapeSet_; }

 private:
  // How a run of equal cells is sent.
  enum class RunForm { OneCell, ErasedToLineEnd, ErasedCharacters };
  // Cells [from, to) of a row, all equal, sent in one form.
  struct Run {
    int from;
    int to;
    RunForm form;
  };

  std::string updateWith(const Frame& next);
  // The frame as this terminal shows it: without colours, each cell's colours become its
  // rendition (monochromeRenditions) on a black background, and the border black.
  Frame asShown(const Frame& next) const;
  bool monochrome() const { return capabilities_.colours <= 0; }
  void fullRedraw(std::string& out, const Frame& next);
  // Clears the whole terminal in the colours of the frame's commonest blank.
  void clearScreen(std::string& out, const Frame& next);
  bool clearingMayPay(const Frame& next) const;
  // The border, the changed cells and the cursor.
  void drawChanges(std::string& out, const Frame& next);
  // The changed cells of a row, left to right or right to left, whichever is shorter from where
  // the cursor is.
  void drawRow(std::string& out, const Frame& next, int row);
  std::vector<Run> planRow(const Frame& next, int row) const;
  // Whether a cell of `row` from `column` on changes.
  bool changesFrom(const Frame& next, int row, int column) const;
  // Cells [from, to) of `cell` in the form that costs least. `toRowEnd`: the row holds `cell`
  // from `from` to its end; `later`: a cell after them changes.
  Run cheapestRun(const Cell& cell, int from, int to, bool toRowEnd, bool later) const;
  void drawRuns(std::string& out, const Frame& next, int row, const std::vector<Run>& runs,
                bool backwards);
  void drawRun(std::string& out, const Frame& next, int row, const Run& run);
  void drawCell(std::string& out, const Frame& next, int row, int column);
  // The cursor after writing into `column` of the screen.
  void advancePast(int column);
  void paintBorder(std::string& out, std::uint8_t border);
  // Paints the cells from (row, column) to the terminal's last column in the border colour.
  void paintBorderRow(std::string& out, int row, int column, std::uint8_t foreground,
                      std::uint8_t border);
  // Erasing gives the blank meant where erased cells take the current background colour, or
  // the terminal's own rendition on one without colours.
  bool canErase(bool how) const {
    return (capabilities_.backgroundColourErase || monochrome()) && how;
  }
  void placeCursor(std::string& out, const Frame& next);
  void placeCursorShape(std::string& out, const Frame& next);
  // Appends the cheapest movement of the terminal's cursor to (row, column).
  void moveTo(std::string& out, const Frame& next, int row, int column);
  // The moves the entry has, or nothing where it has none.
  std::optional<std::string> verticalMove(int row) const;
  std::optional<std::string> horizontalMove(const Frame& next, int row, int column) const;
  std::string monochromeCode(std::uint8_t rendition);
  void setColours(std::string& out, std::uint8_t foreground, std::uint8_t background);
  std::string foregroundCode(std::uint8_t foreground) const;
  std::string backgroundCode(std::uint8_t background) const;
  // A cell's character as this terminal is sent it; `lineSet`: a piece of its line set.
  std::string glyph(char32_t ch, bool& lineSet) const;
  // A box character, line piece `piece`, in the box style of this terminal.
  std::string boxGlyph(char32_t ch, int piece, bool& lineSet) const;
  std::string glyph(char32_t ch) const;
  // Writes a cell's character, switching the line set on or off as it needs.
  void writeGlyph(std::string& out, char32_t ch);
  void endLineSet(std::string& out);
  bool reprintable(const Frame& next, int row, int from, int to) const;

  int rows_;
  int columns_;
  TerminalCapabilities capabilities_;
  bool full_ = true;
  Frame shown_;
  // Whether the area around the screen shows shown_.border.
  bool borderKnown_ = false;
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
  // Whether the terminal writes from its line set (SO or its alternate character set).
  bool lineSetActive_ = false;
  bool lineSetEnabled_ = false;
  bool cursorShapeKnown_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
  bool cursorShapeSet_ = false;
};

// The bytes for a terminal too small for the screen: a cleared terminal in its default colours
// with a short notice asking for 80 columns by 25 rows; the cursor hidden where it can be.
std::string smallTerminalNotice(int rows, int columns, const TerminalCapabilities& capabilities);

// What a cell of colours `foreground` on `background` becomes on a terminal without colours, on
// a screen whose plain background is `plainBackground`: bold for a bright foreground, reverse
// (underline without it) on any other background; as kBold, kReverse and kUnderline together.
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kReverse = 2;
inline constexpr std::uint8_t kUnderline = 4;
std::uint8_t monochromeRendition(std::uint8_t foreground, std::uint8_t background,
                                 std::uint8_t plainBackground,
                                 const TerminalCapabilities& capabilities);

// The rendition of each cell of `frame` (row by row) on a terminal without colours: its
// monochromeRendition on the background of most of its blanks, but only the one or two blanks
// between two words of a run of one colour (no line piece in it) keep theirs, the other blanks
// are plain: a box shows its lines and its text, its inside is plain, and a bold text is not
// broken between its words.
std::vector<std::uint8_t> monochromeRenditions(const Frame& frame,
                                               const TerminalCapabilities& capabilities);

// What clears the whole terminal and puts the cursor at the top left: the entry's own clear
// (ESC [ H ESC [ J, as every entry with ed has it), or ESC [ H ESC [ 2 J on a terminal without.
std::string clearingSequence(const TerminalCapabilities& capabilities);

// The UTF-8 form of a cell's character as the terminal is sent it: characters that are not
// printable one cell wide (controls, wide characters, invalid code points) become "?".
std::string cellText(char32_t ch);

}  // namespace console::internal
