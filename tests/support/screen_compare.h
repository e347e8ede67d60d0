// Two screens compared whole: every cell's character and colours, the cursor and the border. A
// screen after refused answers is held against the screen of the same taken answers typed
// without them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal.h"

namespace test_support {

using console::kRows;

using console::Frame;

// Fails the test, naming the first cells that differ and both rows they stand on, unless
// `shown` and `reference` agree in every cell (character, foreground, background), in the
// cursor's place and in the border colour.
void expectSameScreen(const Frame& shown, const Frame& reference);

// The screens at the waits for a key (ScriptedTerminal::framesAtWaits) of a run that met `extra`
// more waits from wait `first` on (device messages, each answered), held against a run that did
// not: from `first` on, every later wait of the one shows the screen of the other.
void expectSameWaitsAfter(const std::vector<Frame>& withMessages, std::size_t first,
                          std::size_t extra, const std::vector<Frame>& without);

// A program's screen after refused answers, held against the same answers typed without them.
struct RedoCase {
  const char* name;
  std::string withRefusals;  // the keys, refused answers among them
  std::string plain;         // the same taken answers, without the refused ones
  std::vector<std::pair<int, std::string>>
      rows;                   // literal rows of the screen (trailing blanks cut)
  int blankFrom = kRows + 1;  // rows from here to the last are blank
};

// The screen a program shows at the question where the keys typed run out.
using ScreenAtKeys = std::function<Frame(const std::string& keys)>;
// The colours one literal row of a case must stand in.
using RowColours = std::function<void(const Frame& shown, int row, const std::string& text)>;

// For each case: the screen after its refusals equals the screen without them, its literal rows
// and blank rows are as given, and each literal row is in the colours `rowColours` checks.
void expectRedoScreens(const std::vector<RedoCase>& cases, const ScreenAtKeys& screenAt,
                       const RowColours& rowColours);

}  // namespace test_support
