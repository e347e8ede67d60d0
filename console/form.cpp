#include "console/form.h"

#include <algorithm>
#include <vector>

#include "console/entry.h"
#include "console/utf8.h"

namespace console {

namespace {

struct Answer {
  float number = 0.0F;
  std::string text;
};

// Puts the screen back as it stood in `before` and shows the question at its place with the
// taken answer, as the entry shows a first answer.
void showTakenAtPlace(Console& console, const Question& question, const Frame& before,
                      std::string_view shown) {
  console.restoreCells(before);
  console.placeCursor(question.row, question.column);
  writeAnswered(console, question.prompt, question.questionMark, shown);
}

// Asks the question at its place through the prompted entry. When the entry refused answers
// before it took one, its redo rows (and whatever they scrolled) are taken away again, so what
// follows meets a whole screen: the taken answer shows as it was typed (quotes and blanks and
// all), exactly as the same answer taken at once shows.
Answer readAnswer(Console& console, const Question& question) {
  const Frame before = console.frame();
  console.placeCursor(question.row, question.column);
  Answer answer;
  if (std::holds_alternative<float*>(question.field)) {
    const NumberEntry entry =
        enterNumber(console, question.prompt, question.questionMark, question.rule.overflows);
    answer.number = entry.value;
    if (entry.redone) showTakenAtPlace(console, question, before, entry.line);
  } else {
    TextEntry entry = enterText(console, question.prompt, question.questionMark);
    answer.text = std::move(entry.text);
    if (entry.redone) showTakenAtPlace(console, question, before, entry.line);
  }
  return answer;
}

// Whether the silent rules take the answer.
bool taken(const AnswerRule& rule, const Answer& answer) {
  if (!rule.exactAnswers.empty() && std::find(rule.exactAnswers.begin(), rule.exactAnswers.end(),
                                              answer.text) == rule.exactAnswers.end()) {
    return false;
  }
  if (!rule.firstCharacters.empty() &&
      (answer.text.empty() ||
       rule.firstCharacters.find(answer.text.front()) == std::string_view::npos)) {
    return false;
  }
  if (rule.inRange != nullptr && !rule.inRange(answer.number)) return false;
  return true;
}

// A question without a field (a null pointer) keeps nothing.
void store(const Question& question, Answer&& answer) {
  if (float* const* number = std::get_if<float*>(&question.field)) {
    if (*number != nullptr) **number = answer.number;
  } else if (std::string* text = std::get<std::string*>(question.field)) {
    *text = std::move(answer.text);
  }
}

// Wipes what an answer covered: its question's row from the question's column, and the rows
// below it that a long answer ran onto (the entry's line end left the cursor below the last).
// Returns whether the row below the question was among them.
bool wipeAnswer(Console& console, const Question& question, int rowAfterAnswer) {
  wipeRow(console, question.row, question.column);
  for (int row = question.row + 1; row < std::min(rowAfterAnswer, kRows + 1); ++row)
    wipeRow(console, row, 1);
  return rowAfterAnswer > question.row + 1;
}

// The hint stands on its row alone: what would run past the last column is not shown, so that
// removing the row removes all of it.
void showHint(Console& console, int row, int column, std::string_view hint) {
  wipeRow(console, row, column);
  column = std::clamp(column, 1, kColumns);
  std::vector<char32_t> shown = decodeUtf8(hint);
  shown.resize(std::min(shown.size(), static_cast<std::size_t>(kColumns - column + 1)));
  console.placeCursor(row, column);
  console.writeText(encodeUtf8(shown));
}

// The walker: asks until the rule takes an answer, drawing the screen (when there is one to
// draw) before every asking.
void walk(Console& console, const Question& question, const std::function<void()>* drawScreen) {
  const AnswerRule& rule = question.rule;
  const int hintRow = question.row + 1;
  const bool hasHintRow = hintRow <= kRows;
  std::string_view hint;
  bool hintShown = false;
  for (;;) {
    if (rule.clearsScreen) {
      console.clearScreen();
      hintShown = false;
    }
    if (drawScreen != nullptr) (*drawScreen)();
    if (!hint.empty() && !hintShown && hasHintRow) {
      showHint(console, hintRow, question.column, hint);
      hintShown = true;
    }
    Answer answer = readAnswer(console, question);
    const int rowAfter = console.row();
    const int columnAfter = console.column();
    if (!taken(rule, answer)) {
      hint = {};
      if (wipeAnswer(console, question, rowAfter)) hintShown = false;
      continue;
    }
    const std::string_view refusal = rule.bound ? rule.bound(answer.number) : std::string_view{};
    if (!refusal.empty()) {
      // A long answer that ran onto the hint's row took the hint with it when it was wiped.
      if (wipeAnswer(console, question, rowAfter) || refusal != hint) hintShown = false;
      hint = refusal;
      continue;
    }
    if (hintShown) {
      wipeRow(console, hintRow, question.column);
      console.placeCursor(rowAfter, columnAfter);
    }
    store(question, std::move(answer));
    return;
  }
}

}  // namespace

void wipeRow(Console& console, int row, int column) {
  if (row < 1 || row > kRows) return;
  column = std::clamp(column, 1, kColumns);
  console.placeCursor(row, column);
  console.writeText(std::string(static_cast<std::size_t>(kColumns - column + 1), ' '));
}

void ask(Console& console, const Question& question) { walk(console, question, nullptr); }

void askOnScreen(Console& console, const Question& question,
                 const std::function<void()>& drawScreen) {
  walk(console, question, &drawScreen);
}

void askQuestions(Console& console, std::span<const Question> questions) {
  for (const Question& question : questions) ask(console, question);
}

}  // namespace console
