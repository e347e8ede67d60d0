#include "tavrik/analysis.h"

#include "console/utf8.h"

namespace tavrik {

using console::Channel;
using console::Console;
namespace box = console::box;

void drawBoxAtCursor(Console& console, int column, std::string_view inner) {
  const std::string line = box::horizontal(static_cast<int>(console::characterCount(inner)));
  console.tabTo(column);
  console.writeLine(std::string(box::kTopLeft) + line + std::string(box::kTopRight));
  console.tabTo(column);
  console.writeLine(std::string(box::kVertical) + std::string(inner) + std::string(box::kVertical));
  console.tabTo(column);
  console.writeLine(std::string(box::kBottomLeft) + line + std::string(box::kBottomRight));
}

void ejectPage(Channel& channel) {
  if (channel.isPrinter()) channel.writeLine("\f");
}

}  // namespace tavrik
