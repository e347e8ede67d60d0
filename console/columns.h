// A report row as data: items placed at columns and written to channel 1, so a table on the
// screen or on paper is declared once.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/channel.h"

namespace console {

// One item of a row: its text, from a column or right after the item before.
struct RowItem {
  std::optional<int> column;  // empty: directly after the item before
  std::string text;
};

// The item starts at `column` by the column rule of channel 1: blanks up to the column, nothing
// when the line stands at it already, a line end first when the line has passed it; a column
// below 1 counts as 1.
inline RowItem at(int column, std::string_view text) { return RowItem{column, std::string(text)}; }
// The item follows the item before directly.
inline RowItem then(std::string_view text) { return RowItem{std::nullopt, std::string(text)}; }

// Writes the items in order and ends the line.
void writeRow(Channel& channel, std::initializer_list<RowItem> items);
// Writes the items in order and leaves the line open.
void writeItems(Channel& channel, std::initializer_list<RowItem> items);

}  // namespace console
