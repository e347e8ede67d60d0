// The seam between the suite and the user's terminal.
//
// Everything above this header talks to a Terminal: it presents the Console's cell grid, reads
// decoded keys, rings the bell and pauses. The real implementation drives a POSIX tty
// (posix_terminal.h); the scripted one (scripted_terminal.h) plays keys from a test script.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/keys.h"

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// One character cell: a Unicode code point with its text-palette colours (0..15).
struct Cell {
  char32_t ch = U' ';
  std::uint8_t foreground = colour::kLightGrey;
  std::uint8_t background = colour::kBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Underline, Block };

// What the terminal has to show: the grid, the cursor and the border colour.
struct Frame {
  std::array<Cell, kRows * kColumns> cells{};
  int cursorRow = 1;     // 1..25
  int cursorColumn = 1;  // 1..80
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::Underline;
  std::uint8_t border = colour::kBlack;

  Cell& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  }
  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Thrown to end the program: unwinds to main (or to a test), which gives the terminal back and
// exits with `status`. `farewell` is printed on the restored terminal (for example "*Break*").
struct ProgramEnd {
  int status = 0;
  std::string farewell;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `frame`, sending only what differs from the last presentation.
  virtual void present(const Frame& frame) = 0;

  // The next key, waiting at most `timeoutMs` milliseconds (negative: as long as it takes).
  // Returns an empty key when none arrived in time. Throws ProgramEnd when input ends, the line
  // hangs up or the process is asked to terminate.
  virtual Key readKey(int timeoutMs) = 0;

  // Throws away every key typed but not yet read.
  virtual void flushInput() = 0;

  virtual void bell() = 0;
  virtual void pause(int milliseconds) = 0;
};

}  // namespace console
