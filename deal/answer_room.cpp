#include "deal/answer_room.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/utf8.h"

namespace deal {

namespace {

using console::Console;
using console::Frame;
using console::Question;

// A question's place on its row: its prompt, then the room its answer may show in, up to the
// last column.
struct Room {
  int row = 1;
  int promptColumn = 1;
  int answerColumn = 1;
  int lastColumn = console::kColumns;

  bool holds(int atRow, int column) const {
    return atRow == row && column >= promptColumn && column <= lastColumn;
  }
  int width() const { return std::max(0, lastColumn - answerColumn + 1); }
};

Room roomOf(const Question& question, int lastColumn) {
  const auto promptLength = static_cast<int>(console::characterCount(question.prompt));
  const int answerColumn = question.column + promptLength + (question.questionMark ? 2 : 0);
  return Room{question.row, question.column, answerColumn,
              std::clamp(lastColumn, 1, console::kColumns)};
}

template <typename Visit>
void forEachCellOutside(const Room& room, Visit visit) {
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      if (!room.holds(row, column)) visit(row, column);
    }
  }
}

bool changedOutside(const Console& console, const Frame& before, const Room& room) {
  bool changed = false;
  forEachCellOutside(room, [&](int row, int column) {
    changed = changed || console.cell(row, column) != before.at(row, column);
  });
  return changed;
}

// Puts back, in its own colours, every cell outside the room as it stood in `before`.
void restoreOutside(Console& console, const Frame& before, const Room& room) {
  const int foreground = console.foreground();
  const int background = console.background();
  forEachCellOutside(room, [&](int row, int column) {
    const console::Cell& cell = before.at(row, column);
    if (console.cell(row, column) == cell) return;
    console.setColours(cell.foreground, cell.background);
    console.putCell(row, column, cell.ch);
  });
  console.setColours(foreground, background);
}

// Shows the question whole in its room: the prompt (with its "? ") from the question's column,
// then as much of `text` as fits, the rest of the room blank. The prompt is written again
// because a long answer's line end on the last row can have scrolled the screen under it.
void showInRoom(Console& console, const Room& room, const Question& question,
                const std::string& text) {
  std::string prompt(question.prompt);
  if (question.questionMark) prompt += "? ";
  std::vector<char32_t> shown = console::decodeUtf8(prompt);
  shown.resize(static_cast<std::size_t>(room.answerColumn - room.promptColumn), U' ');
  std::vector<char32_t> answer = console::decodeUtf8(text);
  answer.resize(static_cast<std::size_t>(room.width()), U' ');
  shown.insert(shown.end(), answer.begin(), answer.end());
  const int last =
      std::min(room.lastColumn, room.promptColumn + static_cast<int>(shown.size()) - 1);
  for (int column = room.promptColumn; column <= last; ++column) {
    console.putCell(room.row, column, shown[static_cast<std::size_t>(column - room.promptColumn)]);
  }
}

}  // namespace

void askWithinRoom(Console& console, const Question& question, int lastColumn) {
  const Frame before = console.frame();
  // A text question without a field keeps no answer; its answer is still shown within the room.
  std::string unkept;
  Question asked = question;
  std::string** text = std::get_if<std::string*>(&asked.field);
  if (text != nullptr && *text == nullptr) *text = &unkept;
  console::ask(console, asked);
  const Room room = roomOf(asked, lastColumn);
  if (text == nullptr || !changedOutside(console, before, room)) return;
  restoreOutside(console, before, room);
  showInRoom(console, room, asked, **text);
  console.placeCursor(asked.row + 1, 1);
}

void askQuestionsWithinRoom(Console& console, std::span<const Question> questions, int lastColumn) {
  for (const Question& question : questions) askWithinRoom(console, question, lastColumn);
}

}  // namespace deal
