/*
 * Sends a row's items to channel 1 in order, each as an optional tab and then its text, either
 * leaving the line open or ending it.
 */
#include "console/columns.h"

namespace console {

namespace {

void writeItem(Channel& channel, const RowItem& item) {
  if (item.column) channel.tabTo(*item.column);
  // An item with empty text still moves the line to its column.
  if (!item.text.empty()) channel.writeText(item.text);
}

}  // namespace

void writeItems(Channel& channel, std::initializer_list<RowItem> items) {
  for (const RowItem& item : items) writeItem(channel, item);
}

void writeRow(Channel& channel, std::initializer_list<RowItem> items) {
  // An empty list has no last item to point at, so it becomes a bare line end here.
  if (items.size() == 0) {
    channel.writeLine();
    return;
  }
  const RowItem* last = items.end() - 1;
  for (const RowItem* item = items.begin(); item != last; ++item) writeItem(channel, *item);
  if (last->column) channel.tabTo(*last->column);
  channel.writeLine(last->text);
}

}  // namespace console
