/*
 * Reports wrong screen regions as test failures that do not stop the test, so one run shows each
 * bad cell or row and not just the first. The row checks read text through trimmedRow and so see
 * characters only; expectColours is the one that looks at the colours of cells.
 */
#include "tests/support/screen_checks.h"

#include <gtest/gtest.h>

#include "tests/support/screen_text.h"

namespace test_support {

using console::Cell;

std::string repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

void expectColours(const Frame& frame, int row, int first, int last, int foreground,
                   int background) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = frame.at(row, column);
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << ", column " << column;
    EXPECT_EQ(cell.background, background) << "row " << row << ", column " << column;
  }
}

std::vector<std::string> trimmedRows(const Console& console, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(trimmedRow(console, row));
  return rows;
}

void expectBlankRows(const Frame& frame, int first, int last) {
  // A blank row reads as an empty string once its trailing blanks are cut.
  for (int row = first; row <= last; ++row) EXPECT_EQ(trimmedRow(frame, row), "") << "row " << row;
}

void expectEachRowBlank(const Frame& frame, std::initializer_list<int> rows) {
  for (int row : rows) EXPECT_EQ(trimmedRow(frame, row), "") << "row " << row;
}

}  // namespace test_support
