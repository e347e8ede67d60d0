/*
 * Compares frames and turns their differences into readable test failures. expectSameScreen does
 * the comparing; the other two functions choose the pairs of frames and hand them to it, one from
 * screens that a callback makes for two key scripts, the other from two recorded lists shifted
 * against each other. SCOPED_TRACE puts the case's name or the wait's number on the failures below
 * it.
 */
#include "tests/support/screen_compare.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/utf8.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_text.h"

namespace test_support {

using console::kColumns;

using console::Cell;
using console::encodeUtf8;

namespace {

constexpr int kDifferencesNamed = 6;

std::string describe(const Cell& cell) {
  std::ostringstream out;
  out << '\'' << encodeUtf8(cell.ch) << "' " << static_cast<int>(cell.foreground) << '/'
      << static_cast<int>(cell.background);
  return out.str();
}

}  // namespace

void expectSameScreen(const Frame& shown, const Frame& reference) {
  int differences = 0;
  for (int row = 1; row <= kRows; ++row) {
    bool rowDiffers = false;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& got = shown.at(row, column);
      const Cell& want = reference.at(row, column);
      if (got == want) continue;
      // Counting goes on past the limit, so the final check gives the full number while only the
      // first six cells are named.
      if (++differences <= kDifferencesNamed) {
        ADD_FAILURE() << "row " << row << ", column " << column << ": " << describe(got)
                      << ", expected " << describe(want);
      }
      rowDiffers = true;
    }
    if (rowDiffers && differences <= kDifferencesNamed) {
      ADD_FAILURE() << "row " << row << " reads\n  \"" << trimmedRow(shown, row)
                    << "\"\nexpected\n  \"" << trimmedRow(reference, row) << '"';
    }
  }
  EXPECT_EQ(differences, 0) << "cells that differ";
  EXPECT_EQ(shown.cursorRow, reference.cursorRow);
  EXPECT_EQ(shown.cursorColumn, reference.cursorColumn);
  EXPECT_EQ(shown.border, reference.border);
}

void expectRedoScreens(const std::vector<RedoCase>& cases, const ScreenAtKeys& screenAt,
                       const RowColours& rowColours) {
  for (const RedoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame shown = screenAt(c.withRefusals);
    expectSameScreen(shown, screenAt(c.plain));
    for (const auto& [row, text] : c.rows) EXPECT_EQ(trimmedRow(shown, row), text) << "row " << row;
    // The default of kRows + 1 claims no blank rows.
    if (c.blankFrom <= kRows) expectBlankRows(shown, c.blankFrom, kRows);
    for (const auto& [row, text] : c.rows) rowColours(shown, row, text);
  }
}

void expectSameWaitsAfter(const std::vector<Frame>& withMessages, std::size_t first,
                          std::size_t extra, const std::vector<Frame>& without) {
  ASSERT_EQ(withMessages.size(), without.size() + extra);
  // A larger `first` would leave the loop nothing to compare, and the test would pass. With
  // `first` 3, `extra` 2 and 5 frames in `without`, frames 5 and 6 are held against 3 and 4.
  ASSERT_LT(first, without.size());
  for (std::size_t i = first; i < without.size(); ++i) {
    SCOPED_TRACE("wait " + std::to_string(i));
    expectSameScreen(withMessages[i + extra], without[i]);
  }
}

}  // namespace test_support
