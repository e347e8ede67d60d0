// A menu as data: numbered entries in a double-line box (columns 26 to 55), each entry at column
// 28 of its row, and "Enter selection:" at column 32 below them. The number typed selects an
// entry; any other answer draws the menu again and asks again.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/colours.h"
#include "console/screen.h"

namespace console {

struct MenuEntry {
  int row;
  std::string_view text;
};

// Whether every drawing of a menu starts from a cleared screen, or the box is drawn again over
// what stands (which blanks the refused answer inside it).
enum class MenuScreen { DrawnOverItself, ClearedBeforeEachDrawing };

struct Menu {
  int boxTop;
  int boxBottom;
  std::span<const MenuEntry> entries;  // numbered 1, 2, ... in this order
  int selectionRow;
  // The box, its entries and the typed answer in these colours; in the current ones when empty.
  std::optional<Colours> boxColours = std::nullopt;
  MenuScreen screen = MenuScreen::DrawnOverItself;
  // The colours the screen is cleared in before each drawing; the current ones when empty.
  std::optional<Colours> screenColours = std::nullopt;
};

// Whether a menu's layout holds together: its box on the screen with room inside, every entry
// inside the box in rows going down, and the selection question on the screen on a row of no
// entry. For a compile-time check beside each menu.
constexpr bool menuFits(const Menu& menu) {
  if (menu.boxTop < 1 || menu.boxBottom > kRows || menu.boxBottom - menu.boxTop < 2) return false;
  if (menu.entries.empty()) return false;
  int above = menu.boxTop;
  for (const MenuEntry& entry : menu.entries) {
    if (entry.row <= above || entry.row >= menu.boxBottom || entry.row == menu.selectionRow) {
      return false;
    }
    above = entry.row;
  }
  return menu.selectionRow >= 1 && menu.selectionRow <= kRows;
}

// The entry an answer selects among `entryCount`: nothing for an answer below 1 or above
// `entryCount` (judged before rounding), otherwise the answer rounded to the nearest whole
// number, halves to the even one (1.5 and 2.5 both select 2).
std::optional<int> menuSelection(float answer, int entryCount);

// The menu box and its entries.
void drawMenu(Console& console, const Menu& menu);

// Draws the menu and asks "Enter selection:" until the answer selects an entry; returns its
// number. The colours are left as the menu's drawing set them.
int askMenuSelection(Console& console, const Menu& menu);

}  // namespace console
