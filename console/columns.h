// A report row as data: items placed at columns and written to channel 1 or straight to the
// Console, so a table on the screen or on paper is declared once.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// One item of a row: its text, from a column or right after the item before.
struct RowItem {
  std::optional<int> column;  // empty: directly after the item before
  std::string text;
};

// The item starts at `column` by the column rule of tabTo: blanks up to the column, nothing
// when the line stands at it already, a line end first when the line has passed it; a column
// below 1 counts as 1.
inline RowItem at(int column, std::string_view text) { return RowItem{column, std::string(text)}; }
// The item follows the item before directly.
inline RowItem then(std::string_view text) { return RowItem{std::nullopt, std::string(text)}; }

namespace detail {
template <typename Output>
void writeItem(Output& output, const RowItem& item) {
  if (item.column) output.tabTo(*item.column);
  if (!item.text.empty()) output.writeText(item.text);
}
}  // namespace detail

// Writes the items in order and leaves the line open. `Output` is channel 1 or the Console:
// anything with tabTo, writeText and writeLine.
template <typename Output>
void writeItems(Output& output, std::span<const RowItem> items) {
  for (const RowItem& item : items) detail::writeItem(output, item);
}
template <typename Output>
void writeItems(Output& output, std::initializer_list<RowItem> items) {
  writeItems(output, std::span<const RowItem>(items.begin(), items.size()));
}

// Writes the items in order and ends the line (the last item's text and the line end are one
// output step).
template <typename Output>
void writeRow(Output& output, std::span<const RowItem> items) {
  if (items.empty()) {
    output.writeLine();
    return;
  }
  for (const RowItem& item : items.first(items.size() - 1)) detail::writeItem(output, item);
  const RowItem& last = items.back();
  if (last.column) output.tabTo(*last.column);
  output.writeLine(last.text);
}
template <typename Output>
void writeRow(Output& output, std::initializer_list<RowItem> items) {
  writeRow(output, std::span<const RowItem>(items.begin(), items.size()));
}

}  // namespace console
