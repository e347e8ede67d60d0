// A screen of questions as data: each question names its place, its prompt, the field it fills
// and the rule by which an answer the entry accepted is taken or asked again. One walker asks a
// table of them, so a screen is declared once instead of written as calls.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/screen.h"

namespace console {

// The field a question fills: a number (enterNumber) or a text (enterText).
using Field = std::variant<float*, std::string*>;

// When an answer that the entry accepted is not taken. An answer that is not taken leaves the
// field as it was before the question, is wiped from the row (and from the rows a long one ran
// onto), and the question is asked again at its place: the screen shows only the taken answer.
struct AnswerRule {
  // Text: taken only when the whole answer is one of these.
  std::span<const std::string_view> exactAnswers = {};
  // Text: taken only when its first character is one of these.
  std::string_view firstCharacters = {};
  // Number: asked again, without a word, while this is false.
  bool (*inRange)(float value) = nullptr;
  // Number: why a value is refused (empty when it is taken). The refused answer is wiped from
  // the row and the reason stands on the row below, from the question's column (cut at the last
  // column), until an answer is taken; a question on the last row shows no reason, having no
  // row below. The reason's text must outlive the question (a literal, as a rule); the bound may
  // read other answers of its screen, which it then holds by reference.
  std::function<std::string_view(float value)> bound = {};
  // Number: whether taking the value would make a value derived from it (a total) no longer
  // finite. Such an answer is refused as one beyond the single range is: "Overflow" and the
  // entry's redo path, then, once an answer is taken, the question at its place with it alone.
  std::function<bool(float value)> overflows = {};
  // Every asking starts from a cleared screen.
  bool clearsScreen = false;
};

struct Question {
  int row = 1;
  int column = 1;
  std::string_view prompt = {};
  Field field = {};  // a question without a field (a null pointer) keeps no answer
  AnswerRule rule = {};
  bool questionMark = false;
};

// Asks one question at its place in the current colours until its rule takes the answer, and
// stores the answer in its field. The cursor is left where the entry's line end put it.
// Answers that the entry refuses go through its redo path ("Redo from start" and the question
// again below) while the question is open; once the entry takes an answer, the screen is put
// back as it stood before that asking, rows that scrolled included, and the question stands at
// its place with the taken answer, just as if the answer had been the first one typed.
void ask(Console& console, const Question& question);

// Asks one question on a screen that `drawScreen` draws before every asking, after the rule's
// clearing: a menu or a list of choices drawn afresh whenever an answer is not taken.
void askOnScreen(Console& console, const Question& question,
                 const std::function<void()>& drawScreen);

// Asks the questions in order.
void askQuestions(Console& console, std::span<const Question> questions);

// A question asked again at its place, its refused answer wiped, until the whole answer is one
// of `answers`, or until its first character is one of `letters`.
inline AnswerRule wipedUntilOneOf(std::span<const std::string_view> answers) {
  AnswerRule rule;
  rule.exactAnswers = answers;
  return rule;
}
inline AnswerRule wipedUntilFirstCharacterIn(std::string_view letters) {
  AnswerRule rule;
  rule.firstCharacters = letters;
  return rule;
}

// The answers "Y", "y", "N" and "n", for questions taken only on one of them.
inline constexpr std::string_view kYesNoLetters[] = {"Y", "y", "N", "n"};

// Blanks `row` from `column` to the last column in the current colours; a column below 1 counts
// as 1, and a row off the screen is left alone.
void wipeRow(Console& console, int row, int column);

}  // namespace console
