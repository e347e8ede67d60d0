// The smallest curses program that asks the question Tavrik asks first: a cleared screen, the
// question at row 8, column 20, and the answer echoed and erased with BACKSPACE; RETURN or
// CTRL+C ends it. The benchmark sets its bytes beside the programs' on each terminal entry.
#include <curses.h>

namespace {

constexpr int kRow = 7;        // from 0
constexpr int kAnswerAt = 47;  // the column after "Total Amount of your loan: $"

}  // namespace

int main() {
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  wmove(stdscr, kRow, 19);
  waddstr(stdscr, "Total Amount of your loan: $");
  wrefresh(stdscr);
  int column = kAnswerAt;
  for (;;) {
    const int key = wgetch(stdscr);
    if (key == '\r' || key == '\n' || key == 3 || key == ERR) break;
    if (key == KEY_BACKSPACE || key == 127 || key == '\b') {
      if (column == kAnswerAt) continue;
      --column;
      wmove(stdscr, kRow, column);
      waddch(stdscr, ' ');
      wmove(stdscr, kRow, column);
    } else if (key >= ' ' && key < 127) {
      waddch(stdscr, static_cast<chtype>(key));
      ++column;
    }
    wrefresh(stdscr);
  }
  endwin();
  return 0;
}
