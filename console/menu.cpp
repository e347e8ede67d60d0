/*
 * Puts a menu question in a loop: draw, read a number, judge it, and start over until the number
 * selects an entry. askMenuSelection leaves drawing to drawMenuScreen and judging to
 * menuSelection, which touches no console. No answer is kept from one round to the next.
 */
#include "console/menu.h"

#include <cmath>

#include "console/form.h"

namespace console {

namespace {

constexpr int kBoxLeftColumn = 26;
constexpr int kBoxInnerWidth = 28;
constexpr int kEntryColumn = 28;
constexpr int kSelectionColumn = 32;

void drawMenuScreen(Console& console, const Menu& menu) {
  if (menu.screen == MenuScreen::ClearedBeforeEachDrawing) {
    // Set before the clear, which fills the screen in the current colours.
    if (menu.screenColours) console.setColours(*menu.screenColours);
    console.clearScreen();
  }
  drawMenu(console, menu);
}

}  // namespace

std::optional<int> menuSelection(float answer, int entryCount) {
  // Written as a negation so that NaN, which fails both comparisons, is refused before the cast to
  // int.
  if (!(answer >= 1.0F && answer <= static_cast<float>(entryCount))) return std::nullopt;
  // The default rounding mode takes halves to the even neighbour.
  return static_cast<int>(std::nearbyint(answer));
}

void drawMenu(Console& console, const Menu& menu) {
  if (menu.boxColours) console.setColours(*menu.boxColours);
  drawBox(console, menu.boxTop, kBoxLeftColumn, kBoxInnerWidth, menu.boxBottom);
  for (const MenuEntry& entry : menu.entries) {
    console.placeCursor(entry.row, kEntryColumn);
    console.writeText(entry.text);
  }
}

int askMenuSelection(Console& console, const Menu& menu) {
  const auto entryCount = static_cast<int>(menu.entries.size());
  for (;;) {
    drawMenuScreen(console, menu);
    float answer = 0.0F;
    ask(console, {menu.selectionRow, kSelectionColumn, "Enter selection:", &answer});
    if (std::optional<int> selection = menuSelection(answer, entryCount)) return *selection;
  }
}

}  // namespace console
