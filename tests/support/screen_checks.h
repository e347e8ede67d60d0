// Checks of a whole screen region in tests: the colours of a stretch of a row, rows left blank,
// a stretch of rows read at once, and the repeated text that box rules are made of, to compare
// rows with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace test_support {

using console::Console;

using console::Frame;

// `count` copies of a text.
std::string repeated(std::string_view text, int count);

// Every cell of `row` from column `first` to column `last` has these colours.
void expectColours(const Frame& frame, int row, int first, int last, int foreground,
                   int background);

// Rows `first` to `last`, each without its trailing blanks (like trimmedRow).
std::vector<std::string> trimmedRows(const Console& console, int first, int last);

// Rows `first` to `last` hold nothing but blanks.
void expectBlankRows(const Frame& frame, int first, int last);
// Each of `rows` holds nothing but blanks.
void expectEachRowBlank(const Frame& frame, std::initializer_list<int> rows);

}  // namespace test_support
