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

#include "console/internal/renderer.h"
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

// The first sequence in `bytes` that the terminal was not said to have, or "" when there is none.
// Clearing the whole screen (CSI 2 J) before a full redraw is always allowed; a repeat (CSI n b)
// never is: terminals whose entry promises it do not all perform it.
inline std::string unpermittedSequence(std::string_view bytes,
                                       const console::internal::TerminalCapabilities& can) {
  for (const Sequence& sequence : csiSequences(bytes)) {
    bool allowed = true;
    switch (sequence.final) {
      case 'J':
        allowed = sequence.parameters == "2" ||
                  (sequence.parameters.empty() && can.backgroundColourErase && can.eraseInDisplay);
        break;
      case 'K':
        allowed = sequence.parameters.empty() && can.backgroundColourErase && can.eraseInLine;
        break;
      case 'X':
        allowed = can.backgroundColourErase && can.eraseCharacters;
        break;
      case 'b':
        allowed = false;
        break;
      default:
        break;
    }
    if (!allowed) return std::string(bytes.substr(sequence.start, sequence.end - sequence.start));
  }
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
// does.
inline std::string firstDifference(const EmulatedTerminal& terminal, const console::Frame& frame,
                                   int rows, int columns) {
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
      if (indexOf(shown.fg) != terminalColour(cell.foreground) ||
          indexOf(shown.bg) != terminalColour(cell.background)) {
        std::snprintf(text, sizeof text, "cell %d,%d in colours %d on %d, not %d on %d", row,
                      column, indexOf(shown.fg), indexOf(shown.bg), terminalColour(cell.foreground),
                      terminalColour(cell.background));
        return text;
      }
      if (shown.attrs.bold || shown.attrs.reverse || shown.attrs.underline) {
        std::snprintf(text, sizeof text, "cell %d,%d has attributes", row, column);
        return text;
      }
    }
  }
  if (terminal.cursorVisible() != frame.cursorVisible) {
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

}  // namespace test_support
