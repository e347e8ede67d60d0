// The line editor and the prompted entry under arbitrary key streams.
//
// Input: [mode][row][column][question length][window top][window bottom] and then one key per
// byte (control bytes pick cursor, function and editing keys, the rest type characters). The
// script always ends with ENTER; a prompted entry that asks again runs out of script, which ends
// the run (ScriptExhausted), as does CTRL+C (ProgramEnd).
// Promises checked at every presentation and at the end: the cursor stays on the 25x80 screen,
// the Console's position stays in range, no cell outside the grid is written (the grid's array
// is bounds-checked in this build), the answer has at most 255 characters, all printable and one
// cell wide, and a number answer is a finite single.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/entry.h"
#include "console/internal/tty/line_editor.h"
#include "console/utf8.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/text_question.h"

using namespace test_support;

namespace {

using namespace console;

// A scripted terminal that checks every frame the Console hands it.
class CheckingTerminal final : public Terminal {
 public:
  ScriptedTerminal script;
  const Console* console = nullptr;

  void present(const Frame& frame) override {
    FUZZ_CHECK(frame.cursorRow >= 1 && frame.cursorRow <= kRows, "cursor row %d", frame.cursorRow);
    FUZZ_CHECK(frame.cursorColumn >= 1 && frame.cursorColumn <= kColumns, "cursor column %d",
               frame.cursorColumn);
    checkConsole();
  }
  Key readKey(int timeoutMs) override {
    checkConsole();
    return script.readKey(timeoutMs);
  }
  void flushInput() override { script.flushInput(); }
  void bell() override { script.bell(); }
  void pause(int milliseconds) override { script.pause(milliseconds); }

  // Only what a question writes: blanks, the question's letters, the answer's characters.
  void checkCells() const {
    for (const Cell& cell : console->frame().cells) {
      FUZZ_CHECK(cell.foreground == 7 && cell.background == 0, "a cell in colours %d on %d",
                 cell.foreground, cell.background);
      FUZZ_CHECK(cell.ch == U' ' || isSingleCellPrintable(cell.ch), "a cell holds U+%X",
                 static_cast<unsigned>(cell.ch));
    }
  }

  void checkConsole() const {
    if (console == nullptr) return;
    FUZZ_CHECK(console->row() >= 1 && console->row() <= kRows, "console row %d", console->row());
    FUZZ_CHECK(console->column() >= 1 && console->column() <= kColumns + 1, "console column %d",
               console->column());
  }
};

Key specialKey(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return keys::kEnter;
    case 1:
      return keys::kEscape;
    case 2:
      return keys::kBackspace;
    case 3:
      return keys::kTab;
    case 4:
      return keys::kLeft;
    case 5:
      return keys::kRight;
    case 6:
      return keys::kHome;
    case 7:
      return keys::kEnd;
    case 8:
      return keys::kInsert;
    case 9:
      return keys::kDelete;
    case 10:
      return keys::kCtrlLeft;
    case 11:
      return keys::kCtrlRight;
    case 12:
      return keys::kCtrlEnd;
    case 13:
      return keys::kCtrlHome;
    case 14:
      return keys::kUp;
    case 15:
      return keys::kDown;
    case 16:
      return keys::kPageUp;
    case 17:
      return keys::kPageDown;
    case 18:
      return keys::function(1);
    case 19:
      return keys::function(12);
    case 20:
      return keys::kUnknown;
    case 21:
      return Key(1, '\x01');
    case 22:
      return keys::kCtrlC;
    case 23:
      return Key(1, '\x7f');
    case 25:
      return "\xc3\xa9";  // é
    case 26:
      return "\xe2\x82\xac";  // €
    case 27:
      return "\xf0\x9f\x98\x80";  // an emoji, two cells wide
    case 28:
      return "\xcc\x81";  // a combining accent
    case 29:
      return "\xff";  // not UTF-8
    case 30:
      return "ab";  // two characters in one key
    default:
      return keys::extended('\x0f');
  }
}

constexpr std::uint8_t kRepeat = 24;  // the next key 100 times: reaches the answer limit fast

void queueKeys(ScriptedTerminal& script, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    int times = 1;
    if (data[i] == kRepeat && i + 1 < size) {
      times = 100;
      ++i;
    }
    const std::uint8_t byte = data[i];
    Key key;
    if (byte < 0x20) {
      key = specialKey(byte);
    } else if (byte < 0x7f) {
      key = Key(1, static_cast<char>(byte));
    } else {
      key = encodeUtf8(static_cast<char32_t>(0xA0 + (byte - 0x7f) * 7));
    }
    for (int t = 0; t < times; ++t) script.press(key);
  }
  script.press(keys::kEnter);
}

void checkAnswer(const std::string& answer) {
  const std::vector<char32_t> chars = decodeUtf8(answer);
  FUZZ_CHECK(chars.size() <= static_cast<std::size_t>(internal::kMaxAnswerLength),
             "an answer of %zu characters", chars.size());
  for (char32_t ch : chars) {
    FUZZ_CHECK(isSingleCellPrintable(ch), "the answer holds U+%X", static_cast<unsigned>(ch));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int mode = data[0] % 3;
  const bool questionMark = (data[0] & 4) != 0;
  const int row = data[1] % kRows + 1;
  const int column = data[2] % kColumns + 1;
  const std::string question(data[3] % 100, 'Q');
  const int top = data[4] % kRows + 1;
  const int bottom = data[5] % kRows + 1;

  CheckingTerminal terminal;
  Console console(terminal);
  terminal.console = &console;
  console.setTextWindow(top, bottom);
  console.placeCursor(row, column);
  queueKeys(terminal.script, data + 6, size - 6);
  try {
    if (mode == 0) {
      console.writeText(question);
      checkAnswer(internal::editLine(console));
    } else if (mode == 1) {
      checkAnswer(askText(console, question, questionMark));
    } else {
      const float value = askNumber(console, question, questionMark);
      FUZZ_CHECK(std::isfinite(value), "askNumber gave %g", value);
    }
  } catch (const ScriptExhausted&) {
  } catch (const ProgramEnd& end) {
    FUZZ_CHECK(end.farewell == "*Break*", "an unexpected end: %s", end.farewell.c_str());
  }
  terminal.checkConsole();
  terminal.checkCells();
  return 0;
}
