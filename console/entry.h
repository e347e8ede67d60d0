// Prompted entry (a question, an answer line edited at the cursor, its conversion and the redo
// path) and key answers (awaitKey, the ENTER pause). The conversions are in
// console/answer_conversion.h, the line editor in console/internal/tty/line_editor.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// --- prompted entry ---

// Writes the question (and "? " when `questionMark`), reads an answer, ends the line, and asks
// again through "Redo from start" until the answer converts.
float askNumber(Console& console, std::string_view question, bool questionMark = false);
// A text question as askNumber asks a number, where ESC on an empty answer gives the question
// up: nothing then (the line is ended as after an answer). `beforeLineEnd` runs after each answer
// line is read, before its line end.
std::optional<std::string> askTextOrGiveUp(Console& console, std::string_view question,
                                           bool questionMark = false,
                                           const std::function<void()>& beforeLineEnd = {});

// The same entries, telling also how the answer came: the line as it was typed, and whether
// refused answers (and so the redo path's rows) came before it.
struct TextEntry {
  std::string text;
  std::string line;
  bool redone = false;
};
struct NumberEntry {
  float value = 0.0F;
  std::string line;
  bool redone = false;
};
TextEntry enterText(Console& console, std::string_view question, bool questionMark = false);
// A number the answer gives is refused as one beyond the single range is ("Overflow", then the
// redo path) also when `overflows` says that taking it would make a derived value infinite.
NumberEntry enterNumber(Console& console, std::string_view question, bool questionMark = false,
                        const std::function<bool(float value)>& overflows = {});

// Writes at the cursor a question with an answer line as the entry shows a first answer: the
// question, "? " when `questionMark`, the line, and the line end.
void writeAnswered(Console& console, std::string_view question, bool questionMark,
                   std::string_view line);

// --- key answers ---

// Waits until one of the accepted keys arrives and returns it; other keys are discarded.
Key awaitKey(Console& console, std::initializer_list<std::string_view> accepted);

// The " Press ENTER to continue " box in yellow on red on rows 20 to 22 and the wait for ENTER;
// then the colours `after` (none: the box's colours stay).
void pauseForEnter(Console& console, const std::optional<Colours>& after);

// --- typed key answers ---

// "Y" or "y".
bool isYes(std::string_view answer);
// Waits for "Y", "y", "N" or "n" (other keys are ignored); true for yes.
bool awaitYesNo(Console& console);
// The first key decides: true for "Y" or "y", false for any other key.
bool firstKeyIsYes(Console& console);

enum class OutputChoice { Screen, Printer };
// The output a key answered at the screen-or-printer question chooses: "P" or "p" the printer,
// any other key the screen.
OutputChoice outputChoiceOf(std::string_view key);

}  // namespace console
