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

// Shows `text` in the room, as much of it as fits, the rest of the room blank.
void showInRoom(Console& console, const Room& room, const std::string& text) {
  std::vector<char32_t> shown = console::decodeUtf8(text);
  shown.resize(static_cast<std::size_t>(room.width()), U' ');
  for (int i = 0; i < room.width(); ++i) {
    console.putCell(room.row, room.answerColumn + i, shown[static_cast<std::size_t>(i)]);
  }
}

}  // namespace

void askWithinRoom(Console& console, const Question& question, int lastColumn) {
  const Frame before = console.frame();
  console::ask(console, question);
  const std::string* const* text = std::get_if<std::string*>(&question.field);
  const Room room = roomOf(question, lastColumn);
  if (text == nullptr || !changedOutside(console, before, room)) return;
  restoreOutside(console, before, room);
  showInRoom(console, room, **text);
  console.placeCursor(question.row + 1, 1);
}

void askQuestionsWithinRoom(Console& console, std::span<const Question> questions, int lastColumn) {
  for (const Question& question : questions) askWithinRoom(console, question, lastColumn);
}

}  // namespace deal
