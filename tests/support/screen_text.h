// Reading the screen in tests: the characters of a row or of some of its columns, a row without
// its trailing blanks, and the row that texts placed at columns make, to compare them with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen.h"

namespace test_support {

using console::Console;
using console::kColumns;

using console::Frame;

// The characters of `row` from column `first` to column `last`, as UTF-8.
std::string rowText(const Frame& frame, int row, int first = 1, int last = kColumns);
std::string rowText(const Console& console, int row, int first = 1, int last = kColumns);

// The characters of `row` without its trailing blanks.
std::string trimmedRow(const Frame& frame, int row);
std::string trimmedRow(const Console& console, int row);

// Whether the frame shows the " Press ENTER to continue " box of pauseForEnter.
bool showsEnterPause(const Frame& frame);

// A row made of texts placed at columns (in increasing order), blanks between them, without
// trailing blanks (like trimmedRow). Texts that overlap fail the test.
std::string placed(std::initializer_list<std::pair<int, std::string_view>> pieces);

}  // namespace test_support
