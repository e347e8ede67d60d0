// The line editor: an answer line typed and edited at the cursor until ENTER. The prompted
// entry (console/entry.h) asks its questions through it.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"

namespace console::internal {

inline constexpr int kMaxAnswerLength = 255;
// Reads one answer line at the cursor until ENTER; returns it as typed (UTF-8). The cursor is
// left after the last character of the answer.
std::string editLine(Console& console);
// The same, where ESC on an empty line gives the answer up: nothing then. ESC on a line with
// text clears it, as in editLine.
std::optional<std::string> editLineOrGiveUp(Console& console);

}  // namespace console::internal
