// The renderer against a real terminal emulator (libvterm): after any sequence of frames, sizes
// and repaints, the bytes the renderer sent make the terminal show exactly the frame: every
// cell's character (or "?" for one it cannot show) in its colours, the border colour around a
// larger screen, and the cursor where the frame has it, shown or hidden. The bytes never hold a
// sequence the terminal was not said to have; without background colour erase an erase fills in
// colours no frame has.
//
// Input: a byte whose four low bits are the terminal's capabilities (background colour erase,
// erase in line, in display, characters), so that a run plays every combination; then
// operations, each an operation byte and four argument bytes: set a cell, write a run of text,
// place the cursor, set the border, present and compare, resize, invalidate, clear, write a run of
// one cell. (Playing every input with all 16 combinations would make each run 16 times slower;
// the renderer's tests play one session with all of them.)
#include <cstdint>
#include <memory>
#include <string>

#include "console/internal/tty/renderer.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/emulated_terminal.h"

using namespace test_support;

namespace {

using namespace console;
using namespace console::internal;

// Characters the renderer meets: ASCII, the box characters, Latin-1, and ones it must replace
// (controls, a wide character, a combining mark, a code point beyond Unicode).
constexpr char32_t kCharacters[] = {
    U' ',      U'A',      U'z',      U'0',      U'$',      U'#',      U'.',
    U'~',      U'\u2554', U'\u2550', U'\u2557', U'\u2551', U'\u255a', U'\u255d',
    U'\u00e9', U'\u00c4', U'\u00a0', U'\u20ac', 0x07,      0x1b,      0x7f,
    0x9b,      0x1f600,   0x0301,    0x110000,
};
constexpr std::size_t kCharacterCount = sizeof kCharacters / sizeof kCharacters[0];

// The capabilities numbered by four bits.
TerminalCapabilities capabilitiesNumbered(unsigned bits) {
  return {.backgroundColourErase = (bits & 1) != 0,
          .eraseInLine = (bits & 2) != 0,
          .eraseInDisplay = (bits & 4) != 0,
          .eraseCharacters = (bits & 8) != 0};
}

void play(const std::uint8_t* data, std::size_t size, const TerminalCapabilities& capabilities) {
  int rows = kRows;
  int columns = kColumns;
  auto terminal = std::make_unique<test_support::EmulatedTerminal>(
      rows, columns, capabilities.backgroundColourErase);
  Renderer renderer(rows, columns, capabilities);
  Frame frame;
  auto present = [&] {
    const std::string bytes = renderer.update(frame);
    const std::string unpermitted = test_support::unpermittedSequence(bytes, capabilities);
    FUZZ_CHECK(unpermitted.empty(), "the renderer sent ESC%s", unpermitted.substr(1).c_str());
    FUZZ_CHECK(terminal->write(bytes), "the terminal did not take all of %zu bytes", bytes.size());
    const std::string difference = test_support::firstDifference(*terminal, frame, rows, columns);
    FUZZ_CHECK(difference.empty(), "%s (capabilities: bce %d, el %d, ed %d, ech %d)",
               difference.c_str(), capabilities.backgroundColourErase, capabilities.eraseInLine,
               capabilities.eraseInDisplay, capabilities.eraseCharacters);
  };

  for (std::size_t i = 1; i + 5 <= size; i += 5) {
    const std::uint8_t a = data[i + 1], b = data[i + 2], c = data[i + 3], d = data[i + 4];
    const int row = a % kRows + 1;
    const int column = b % kColumns + 1;
    const auto foreground = static_cast<std::uint8_t>(d & 15);
    const auto background = static_cast<std::uint8_t>(d >> 4);
    const Cell cell{kCharacters[c % kCharacterCount], foreground, background};
    switch (data[i] % 9) {
      case 0:
        frame.at(row, column) = cell;
        break;
      case 1: {
        // A run of text in one colour, wrapping like written text.
        int index = (row - 1) * kColumns + column - 1;
        for (int n = 0; n < c % 120 && index < kRows * kColumns; ++n, ++index) {
          const auto character = kCharacters[static_cast<std::size_t>(c + n) % kCharacterCount];
          frame.cells[static_cast<std::size_t>(index)] = Cell{character, foreground, background};
        }
        break;
      }
      case 2:
        frame.cursorRow = row;
        frame.cursorColumn = column;
        frame.cursorVisible = (c & 1) != 0;
        frame.cursorShape = (c & 2) != 0 ? CursorShape::Block : CursorShape::Underline;
        break;
      case 3:
        frame.border = foreground;
        break;
      case 4:
        present();
        break;
      case 5:
        rows = kRows + a % 6;
        columns = kColumns + b % 11;
        terminal->resize(rows, columns);
        renderer.resize(rows, columns);
        break;
      case 6:
        renderer.invalidate();
        break;
      case 7:
        frame.cells.fill(cell);
        break;
      case 8: {
        // A run of one cell (a box line, blanks), wrapping; its character is one of the first
        // eleven: blank, ASCII, the top of a box.
        const Cell same{kCharacters[(a / kRows) % kCharacterCount], foreground, background};
        int index = (row - 1) * kColumns + column - 1;
        for (int n = 0; n < c % 120 && index < kRows * kColumns; ++n, ++index)
          frame.cells[static_cast<std::size_t>(index)] = same;
        break;
      }
    }
  }
  present();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  play(data, size, capabilitiesNumbered(data[0] & 15U));
  return 0;
}
