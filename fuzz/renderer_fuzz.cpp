// The renderer against a real terminal emulator (libvterm): after any sequence of frames, sizes
// and repaints, the bytes the renderer sent make the terminal show exactly the frame: every
// cell's character (or "?" for one it cannot show) in its colours, the border colour around a
// larger screen, and the cursor where the frame has it, shown or hidden.
//
// Input: operations, each an operation byte and four argument bytes: set a cell, write a run of
// cells, place the cursor, set the border, present and compare, resize, invalidate, clear.
#include <vterm.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "console/renderer.h"
#include "console/utf8.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace console;

// Characters the renderer meets: ASCII, the box characters, Latin-1, and ones it must replace
// (controls, a wide character, a combining mark, a code point beyond Unicode).
constexpr char32_t kCharacters[] = {
    U' ', U'A', U'z', U'0', U'$', U'#', U'.', U'~', U'\u2554', U'\u2550', U'\u2557', U'\u2551', U'\u255a',
    U'\u255d', U'\u00e9', U'\u00c4', U'\u00a0', U'\u20ac', 0x07, 0x1b, 0x7f, 0x9b, 0x1f600, 0x0301, 0x110000,
};

struct Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;

  Emulator(int rows, int columns) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursorVisible = value->boolean != 0;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void write(const std::string& bytes) {
    const std::size_t taken = vterm_input_write(vt, bytes.data(), bytes.size());
    FUZZ_CHECK(taken == bytes.size(), "the terminal took %zu of %zu bytes", taken, bytes.size());
  }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
};

int indexOf(const VTermColor& colour) { return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1; }

// The terminal's colour index for a text-palette colour.
int terminalColour(int palette) { return (palette >= 8 ? 8 : 0) + ansiColour(palette); }

// What the terminal should show for a cell's character: the one character the renderer sends.
char32_t shownCharacter(char32_t ch) {
  static std::map<char32_t, char32_t> known;
  auto found = known.find(ch);
  if (found != known.end()) return found->second;
  const std::vector<char32_t> chars = decodeUtf8(cellText(ch));
  return known[ch] = chars.size() == 1 ? chars[0] : U'\uFFFD';
}

void compare(const Emulator& emulator, const Frame& frame, int rows, int columns) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const VTermScreenCell shown = emulator.cell(row, column);
      if (row > kRows || column > kColumns) {
        FUZZ_CHECK(indexOf(shown.bg) == terminalColour(frame.border), "border cell %d,%d in colour %d, not %d",
                   row, column, indexOf(shown.bg), terminalColour(frame.border));
        continue;
      }
      const Cell& cell = frame.at(row, column);
      const char32_t expected = shownCharacter(cell.ch);
      const char32_t actual = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      FUZZ_CHECK(actual == expected && shown.width == 1, "cell %d,%d shows U+%X (width %d), not U+%X", row, column,
                 static_cast<unsigned>(actual), shown.width, static_cast<unsigned>(expected));
      FUZZ_CHECK(indexOf(shown.fg) == terminalColour(cell.foreground) &&
                     indexOf(shown.bg) == terminalColour(cell.background),
                 "cell %d,%d in colours %d on %d, not %d on %d", row, column, indexOf(shown.fg), indexOf(shown.bg),
                 terminalColour(cell.foreground), terminalColour(cell.background));
      FUZZ_CHECK(!shown.attrs.bold && !shown.attrs.reverse && !shown.attrs.underline, "cell %d,%d has attributes", row,
                 column);
    }
  }
  FUZZ_CHECK(emulator.cursorVisible == frame.cursorVisible, "the cursor is %s", emulator.cursorVisible ? "shown" : "hidden");
  if (frame.cursorVisible) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(emulator.vt), &position);
    FUZZ_CHECK(position.row == frame.cursorRow - 1 && position.col == frame.cursorColumn - 1,
               "the cursor is at %d,%d, not %d,%d", position.row + 1, position.col + 1, frame.cursorRow,
               frame.cursorColumn);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int rows = kRows;
  int columns = kColumns;
  auto emulator = std::make_unique<Emulator>(rows, columns);
  Renderer renderer(rows, columns);
  Frame frame;
  auto present = [&] {
    emulator->write(renderer.update(frame));
    compare(*emulator, frame, rows, columns);
  };

  constexpr std::size_t kCharacterCount = sizeof kCharacters / sizeof kCharacters[0];
  for (std::size_t i = 0; i + 5 <= size; i += 5) {
    const std::uint8_t a = data[i + 1], b = data[i + 2], c = data[i + 3], d = data[i + 4];
    const int row = a % kRows + 1;
    const int column = b % kColumns + 1;
    const Cell cell{kCharacters[c % kCharacterCount], static_cast<std::uint8_t>(d & 15),
                    static_cast<std::uint8_t>(d >> 4)};
    switch (data[i] % 8) {
      case 0: frame.at(row, column) = cell; break;
      case 1: {
        // A run of the same cell, wrapping like written text.
        int index = (row - 1) * kColumns + column - 1;
        for (int n = 0; n < c % 120 && index < kRows * kColumns; ++n, ++index) {
          const auto character = kCharacters[static_cast<std::size_t>(c + n) % kCharacterCount];
          frame.cells[static_cast<std::size_t>(index)] = Cell{character, cell.foreground, cell.background};
        }
        break;
      }
      case 2:
        frame.cursorRow = row;
        frame.cursorColumn = column;
        frame.cursorVisible = (c & 1) != 0;
        frame.cursorShape = (c & 2) != 0 ? CursorShape::Block : CursorShape::Underline;
        break;
      case 3: frame.border = static_cast<std::uint8_t>(d & 15); break;
      case 4: present(); break;
      case 5:
        rows = kRows + a % 6;
        columns = kColumns + b % 11;
        vterm_set_size(emulator->vt, rows, columns);
        renderer.resize(rows, columns);
        break;
      case 6: renderer.invalidate(); break;
      case 7: frame.cells.fill(cell); break;
    }
  }
  present();
  return 0;
}
