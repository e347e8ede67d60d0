// A terminal emulator (libvterm) that the renderer's bytes are played on, to see what a user's
// terminal would show, and the checks that it shows exactly a frame. The renderer's tests and its
// fuzz target use it; header-only, so that each links libvterm itself.
//
// libvterm erases in the current background colour. A terminal without that (background colour
// erase, bce) shows its own default colours in erased cells, which may be anything: played
// without bce, every erase here fills in two colours that no frame has, so a cell that the
// renderer left to an erase shows up wrong.
#pragma once

#include <vterm.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/internal/tty/renderer.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace test_support {

// The colours an erase fills in on a terminal without bce.
inline constexpr int kEraseForeground = 200;
inline constexpr int kEraseBackground = 201;

// One control sequence of the renderer's bytes: CSI, its parameters, its final byte.
struct Sequence {
  std::size_t start = 0;
  std::size_t end = 0;  // past the final byte
  std::string_view parameters;
  char final = 0;
};

// The CSI sequences in `bytes`, in order. Cell text never holds an ESC: the renderer sends
// controls as "?".
inline std::vector<Sequence> csiSequences(std::string_view bytes) {
  std::vector<Sequence> found;
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end == bytes.size()) break;
    found.push_back({at, end + 1, bytes.substr(at + 2, end - at - 2), bytes[end]});
    at = end;
  }
  return found;
}

// Erase in display, in line, characters: the sequences whose cells take erase colours.
inline bool isErase(const Sequence& sequence) {
  return sequence.final == 'J' || sequence.final == 'K' || sequence.final == 'X';
}

// Whether each SGR parameter of `parameters` sets what the terminal has: the reset always, bold,
// underline and reverse where its entry has them (bold also where it stands for bright), the
// eight colours (SGR 30..37, 40..47) from 8 colours on, the bright ones (90..97, 100..107) from
// 16 on, or on 8 where bright is not bold (xterm, tmux and GNU screen take them under entries of 8
// colours). Normal intensity (SGR 22) is in no entry.
inline bool permittedRendition(std::string_view parameters,
                               const console::internal::TerminalCapabilities& can) {
  std::size_t at = 0;
  while (at <= parameters.size()) {
    std::size_t end = parameters.find(';', at);
    if (end == std::string_view::npos) end = parameters.size();
    const std::string_view text = parameters.substr(at, end - at);
    const int n = text.empty() ? 0 : std::stoi(std::string(text));
    const bool allowed = n == 0 || (n == 1 && (can.bold || can.brightByBold)) ||
                         (n == 4 && can.underline) || (n == 7 && can.reverse) ||
                         (can.colours >= 8 && ((n >= 30 && n <= 37) || (n >= 40 && n <= 47))) ||
                         (can.colours >= 16 && ((n >= 90 && n <= 97) || (n >= 100 && n <= 107))) ||
                         (can.colours >= 8 && !can.brightByBold && n >= 90 && n <= 97);
    if (!allowed) return false;
    at = end + 1;
  }
  return true;
}

// Whether the terminal has the CSI sequence `sequence`.
inline bool permittedSequence(const Sequence& sequence,
                              const console::internal::TerminalCapabilities& can) {
  const bool erases = can.backgroundColourErase || can.colours <= 0;
  const std::string_view p = sequence.parameters;
  switch (sequence.final) {
    case 'H':
      return p.find_first_not_of("0123456789;") == std::string_view::npos;
    case 'J':
      // The whole screen cleared from the top left with the entry's clear, or CSI 2 J without.
      return (p.empty() && can.eraseInDisplay) || (p == "2" && !can.eraseInDisplay);
    case 'K':
      return p.empty() && erases && can.eraseInLine;
    case 'X':
      return erases && can.eraseCharacters;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      return can.relativeMoves;
    case 'G':
      return can.columnAddress;
    case 'd':
      return can.rowAddress;
    case 'm':
      return permittedRendition(p, can);
    case 'h':
    case 'l':
      return (p == "?25" && can.cursorVisibility) || (p == "?7" && can.autoWrapOff);
    case 'q':
      return can.cursorShape && p.size() == 2 && p[1] == ' ';
    default:  // the repeat (CSI n b) among them: terminals that promise it do not all do it
      return false;
  }
}

// The first sequence in `bytes` that the terminal was not said to have, or "" when there is none:
// every CSI sequence, and ESC M (reverse index, ri).
inline std::string unpermittedSequence(std::string_view bytes,
                                       const console::internal::TerminalCapabilities& can) {
  for (const Sequence& sequence : csiSequences(bytes)) {
    if (!permittedSequence(sequence, can))
      return std::string(bytes.substr(sequence.start, sequence.end - sequence.start));
  }
  if (!can.reverseIndex && bytes.find("\x1bM") != std::string_view::npos) return "\x1bM";
  return "";
}

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns, bool backgroundColourErase)
      : vt_(vterm_new(rows, columns)), backgroundColourErase_(backgroundColourErase) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
          static_cast<EmulatedTerminal*>(user)->cursorVisible_ = value->boolean != 0;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // Plays `bytes`; false when the terminal did not take them all.
  bool write(std::string_view bytes) {
    if (backgroundColourErase_) return feed(bytes);
    std::size_t done = 0;
    bool took = true;
    for (const Sequence& sequence : csiSequences(bytes)) {
      if (!isErase(sequence)) continue;
      took = feed(bytes.substr(done, sequence.start - done)) && took;
      took = eraseInForeignColours(bytes.substr(sequence.start, sequence.end - sequence.start)) &&
             took;
      done = sequence.end;
    }
    return feed(bytes.substr(done)) && took;
  }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  bool cursorVisible() const { return cursorVisible_; }
  VTermPos cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position;
  }

 private:
  bool feed(std::string_view bytes) {
    return vterm_input_write(vt_, bytes.data(), bytes.size()) == bytes.size();
  }

  // The erase with the pen set to the foreign colours, then the pen as it was.
  bool eraseInForeignColours(std::string_view erase) {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue foreground{};
    VTermValue background{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    bool took = feed("\x1b[38;5;" + std::to_string(kEraseForeground) + ";48;5;" +
                     std::to_string(kEraseBackground) + "m");
    took = feed(erase) && took;
    return feed("\x1b[" + penCode(foreground.color, 38) + ";" + penCode(background.color, 48) +
                "m") &&
           took;
  }

  // The SGR parameters that set a colour again: 38/48;5;index, or 39/49 for the default.
  static std::string penCode(const VTermColor& colour, int base) {
    if (VTERM_COLOR_IS_INDEXED(&colour))
      return std::to_string(base) + ";5;" + std::to_string(colour.indexed.idx);
    if (VTERM_COLOR_IS_RGB(&colour)) {
      return std::to_string(base) + ";2;" + std::to_string(colour.rgb.red) + ";" +
             std::to_string(colour.rgb.green) + ";" + std::to_string(colour.rgb.blue);
    }
    return std::to_string(base + 1);
  }

  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  bool backgroundColourErase_;
  bool cursorVisible_ = true;
};

inline int indexOf(const VTermColor& colour) {
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

// The terminal's colour index for a text-palette colour.
inline int terminalColour(int palette) {
  return (palette >= 8 ? 8 : 0) + console::internal::ansiColour(palette);
}

// What the terminal should show for a cell's character: the one character the renderer sends.
inline char32_t shownCharacter(char32_t ch) {
  if (ch >= U' ' && ch < 0x7f) return ch;
  const std::vector<char32_t> chars = console::decodeUtf8(console::internal::cellText(ch));
  return chars.size() == 1 ? chars[0] : U'\uFFFD';
}

// Where the terminal of `rows` x `columns` does not show exactly `frame` (every cell's character
// in its colours, no attributes, the border colour around the screen, the cursor), or "" when it
// does. `brightByBold`: a bright foreground is its base colour in bold (the Linux console);
// `cursorHides`: false where the terminal cannot hide its cursor, which then stays shown.
inline std::string firstDifference(const EmulatedTerminal& terminal, const console::Frame& frame,
                                   int rows, int columns, bool brightByBold = false,
                                   bool cursorHides = true) {
  char text[160];
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const VTermScreenCell shown = terminal.cell(row, column);
      if (row > console::kRows || column > console::kColumns) {
        if (indexOf(shown.bg) == terminalColour(frame.border)) continue;
        std::snprintf(text, sizeof text, "border cell %d,%d in colour %d, not %d", row, column,
                      indexOf(shown.bg), terminalColour(frame.border));
        return text;
      }
      const console::Cell& cell = frame.at(row, column);
      const char32_t expected = shownCharacter(cell.ch);
      const char32_t actual = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (actual != expected || shown.width != 1) {
        std::snprintf(text, sizeof text, "cell %d,%d shows U+%X (width %d), not U+%X", row, column,
                      static_cast<unsigned>(actual), shown.width, static_cast<unsigned>(expected));
        return text;
      }
      const bool bold = brightByBold && (cell.foreground & 15) >= 8;
      const int foreground = terminalColour(bold ? cell.foreground & 7 : cell.foreground);
      if (indexOf(shown.fg) != foreground || indexOf(shown.bg) != terminalColour(cell.background)) {
        std::snprintf(text, sizeof text, "cell %d,%d in colours %d on %d, not %d on %d", row,
                      column, indexOf(shown.fg), indexOf(shown.bg), foreground,
                      terminalColour(cell.background));
        return text;
      }
      if ((shown.attrs.bold != 0) != bold || shown.attrs.reverse || shown.attrs.underline) {
        std::snprintf(text, sizeof text, "cell %d,%d has attributes", row, column);
        return text;
      }
    }
  }
  if (cursorHides && terminal.cursorVisible() != frame.cursorVisible) {
    return terminal.cursorVisible() ? "the cursor is shown" : "the cursor is hidden";
  }
  const VTermPos position = terminal.cursor();
  if (frame.cursorVisible &&
      (position.row != frame.cursorRow - 1 || position.col != frame.cursorColumn - 1)) {
    std::snprintf(text, sizeof text, "the cursor is at %d,%d, not %d,%d", position.row + 1,
                  position.col + 1, frame.cursorRow, frame.cursorColumn);
    return text;
  }
  return "";
}

// Where a terminal without colours does not show `frame` by role: every cell's character, in
// the terminal's own colours, in the rendition its role has there
// (console::internal::monochromeRenditions), plain around the screen; "" when it does.
inline std::string firstDifferenceByRole(const EmulatedTerminal& terminal,
                                         const console::Frame& frame, int rows, int columns,
                                         const console::internal::TerminalCapabilities& can) {
  namespace internal = console::internal;
  const std::vector<std::uint8_t> renditions = internal::monochromeRenditions(frame, can);
  char text[160];
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const VTermScreenCell shown = terminal.cell(row, column);
      const bool inside = row <= console::kRows && column <= console::kColumns;
      const console::Cell cell = inside ? frame.at(row, column) : console::Cell{};
      const std::uint8_t rendition =
          inside ? renditions[static_cast<std::size_t>((row - 1) * console::kColumns + column - 1)]
                 : 0;
      const char32_t expected = inside ? shownCharacter(cell.ch) : U' ';
      const char32_t actual = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (actual != expected) {
        std::snprintf(text, sizeof text, "cell %d,%d shows U+%X, not U+%X", row, column,
                      static_cast<unsigned>(actual), static_cast<unsigned>(expected));
        return text;
      }
      if (indexOf(shown.fg) != -1 || indexOf(shown.bg) != -1) {
        std::snprintf(text, sizeof text, "cell %d,%d has colours", row, column);
        return text;
      }
      const bool bold = (rendition & internal::kBold) != 0;
      const bool reverse = (rendition & internal::kReverse) != 0;
      const bool underline = (rendition & internal::kUnderline) != 0;
      if ((shown.attrs.bold != 0) != bold || (shown.attrs.reverse != 0) != reverse ||
          (shown.attrs.underline != 0) != underline) {
        std::snprintf(text, sizeof text, "cell %d,%d is%s%s%s, not%s%s%s", row, column,
                      shown.attrs.bold != 0 ? " bold" : "",
                      shown.attrs.reverse != 0 ? " reverse" : "",
                      shown.attrs.underline != 0 ? " underlined" : "", bold ? " bold" : "",
                      reverse ? " reverse" : "", underline ? " underlined" : "");
        return text;
      }
    }
  }
  const VTermPos position = terminal.cursor();
  if (frame.cursorVisible &&
      (position.row != frame.cursorRow - 1 || position.col != frame.cursorColumn - 1)) {
    std::snprintf(text, sizeof text, "the cursor is at %d,%d, not %d,%d", position.row + 1,
                  position.col + 1, frame.cursorRow, frame.cursorColumn);
    return text;
  }
  return "";
}

}  // namespace test_support
