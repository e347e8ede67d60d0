/*
 * Turns screen cells into UTF-8 text and builds the expected rows to compare with it. Trimmed rows
 * and placed texts both go through withoutTrailingBlanks, so a short expected text matches a row
 * padded with blanks.
 */
#include "tests/support/screen_text.h"

#include <gtest/gtest.h>

#include "console/utf8.h"

namespace test_support {

using console::characterCount;
using console::encodeUtf8;

namespace {
std::string withoutTrailingBlanks(std::string text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, which erases
  // everything.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
}  // namespace

std::string rowText(const Frame& frame, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += encodeUtf8(frame.at(row, column).ch);
  return text;
}

std::string rowText(const Console& console, int row, int first, int last) {
  return rowText(console.frame(), row, first, last);
}

std::string trimmedRow(const Frame& frame, int row) {
  return withoutTrailingBlanks(rowText(frame, row));
}

std::string trimmedRow(const Console& console, int row) { return trimmedRow(console.frame(), row); }

bool showsEnterPause(const Frame& frame) {
  return trimmedRow(frame, 21) == placed({{28, "\u2551 Press ENTER to continue \u2551"}});
}

std::string placed(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string row;
  int column = 1;
  for (const auto& [at, text] : pieces) {
    EXPECT_GE(at, column) << "pieces overlap at column " << at;
    for (; column < at; ++column) row += ' ';
    row += text;
    // Columns advance by characters, not bytes: the ENTER box at column 28 has 27 characters in 31
    // bytes and leads to column 55.
    column += static_cast<int>(characterCount(text));
  }
  return withoutTrailingBlanks(row);
}

}  // namespace test_support
