/*
 * Asks the user for a typed line or a single key and gives back a checked answer. A typed answer
 * goes through one cycle: write the question, edit a line, convert it, and on refusal print the
 * redo text and ask the whole question again, with no limit on attempts. Key answers skip
 * conversion and compare the key itself. Nothing is kept between calls; the Console passed in
 * carries the screen and keyboard state.
 */
#include "console/entry.h"

#include <optional>
#include <string>
#include <utility>

#include "console/answer_conversion.h"
#include "console/internal/tty/line_editor.h"

namespace console {

// --- prompted entry ---

namespace {

// "Redo from start" after a refused answer, with the refusal's message first when it has one.
void redoFromStart(Console& console, std::string_view message) {
  if (!message.empty()) {
    console.lineEnd();
    console.writeText(message);
  }
  console.lineEnd();
  console.writeText("Redo from start");
  console.lineEnd();
}

// The question at the cursor, with "? " after it when `questionMark`.
void writeQuestion(Console& console, std::string_view question, bool questionMark) {
  console.writeText(question);
  if (questionMark) console.writeText("? ");
}

std::string readAnswer(Console& console, std::string_view question, bool questionMark) {
  writeQuestion(console, question, questionMark);
  std::string answer = internal::editLine(console);
  console.lineEnd();
  return answer;
}

}  // namespace

// `redone` becomes true after the first refusal, so a caller can tell that the screen now holds
// more than one question and answer. The line is returned as typed beside its converted text.
TextEntry enterText(Console& console, std::string_view question, bool questionMark) {
  for (bool redone = false;; redone = true) {
    std::string line = readAnswer(console, question, questionMark);
    if (auto text = convertText(line)) return TextEntry{std::move(*text), std::move(line), redone};
    redoFromStart(console, {});
  }
}

NumberEntry enterNumber(Console& console, std::string_view question, bool questionMark,
                        const std::function<bool(float value)>& overflows) {
  for (bool redone = false;; redone = true) {
    std::string line = readAnswer(console, question, questionMark);
    NumberAnswer number = convertNumber(line);
    // The caller's range test sees only numbers that converted. A hit is turned into an ordinary
    // refusal, so the overflow message and the new question come from the same path as a malformed
    // number.
    if (number.accepted && overflows && overflows(number.value))
      number = {.accepted = false, .refusal = ErrorNumber::Overflow};
    if (number.accepted) return NumberEntry{number.value, std::move(line), redone};
    redoFromStart(console, number.message());
  }
}

std::optional<std::string> askTextOrGiveUp(Console& console, std::string_view question,
                                           bool questionMark,
                                           const std::function<void()>& beforeLineEnd) {
  for (;;) {
    writeQuestion(console, question, questionMark);
    std::optional<std::string> line = internal::editLineOrGiveUp(console);
    // Runs after every edited line, including one given up or about to be refused, while the line
    // end is still to be written.
    if (beforeLineEnd) beforeLineEnd();
    console.lineEnd();
    if (!line) return std::nullopt;
    if (auto text = convertText(*line)) return text;
    redoFromStart(console, {});
  }
}

float askNumber(Console& console, std::string_view question, bool questionMark) {
  return enterNumber(console, question, questionMark).value;
}

void writeAnswered(Console& console, std::string_view question, bool questionMark,
                   std::string_view line) {
  writeQuestion(console, question, questionMark);
  console.writeText(line);
  console.lineEnd();
}

// --- key answers ---

Key awaitKey(Console& console, std::initializer_list<std::string_view> accepted) {
  // Other keys are dropped silently. The match is exact, so callers list both cases of a letter.
  for (;;) {
    const Key key = console.waitKey();
    for (std::string_view k : accepted) {
      if (key == k) return key;
    }
  }
}

void pauseForEnter(Console& console, const std::optional<Colours>& after) {
  // Rows 20 to 22, columns 28 to 54.
  constexpr QuestionBox kEnterPauseBox{
      .topRow = 20, .leftColumn = 28, .innerWidth = 25, .textColumn = 29};
  drawRedQuestionBox(console, kEnterPauseBox);
  console.writeText(" Press ENTER to continue ");
  awaitKey(console, {keys::kEnter});
  if (after) console.setColours(*after);
}

bool isYes(std::string_view answer) { return answer == "Y" || answer == "y"; }

bool awaitYesNo(Console& console) { return isYes(awaitKey(console, {"Y", "y", "N", "n"})); }

// Unlike awaitYesNo, one key settles it: "x" or ENTER counts as no.
bool firstKeyIsYes(Console& console) { return isYes(console.waitKey()); }

OutputChoice outputChoiceOf(std::string_view key) {
  // Anything but P or p, even an empty key, means the screen.
  return key == "P" || key == "p" ? OutputChoice::Printer : OutputChoice::Screen;
}

}  // namespace console
