// What the terminal's terminfo entry (TERM) says it can do, for the renderer, and how it is
// given back and taken again; and what the environment says of the terminal beyond its entry.
#pragma once

#include <cstddef>
#include <string>

#include "console/internal/tty/renderer.h"

namespace console::internal {

// What the environment says of the terminal beyond its terminfo entry.
struct TerminalSurroundings {
  // TMUX, STY: tmux or GNU screen reads the program's bytes and draws them on its own terminal,
  // whatever TERM says.
  bool tmux = false;
  bool gnuScreen = false;
  bool xterm = false;                   // XTERM_VERSION: xterm itself, whatever TERM says
  BoxStyle boxes = BoxStyle::OfLocale;  // DEALER_SUITE_BOXES
};

// The surroundings of this process, from its environment.
TerminalSurroundings surroundingsOfProcess();

// The box style a value of DEALER_SUITE_BOXES names: "unicode", "acs" (the terminal's
// line-drawing set) or "ascii"; anything else, or no value, leaves the boxes to the locale.
BoxStyle boxStyleNamed(const char* value);

// What the terminal named `terminalName` (nullptr: the one TERM names) can do for the renderer,
// from its terminfo entry. A capability counts only when the entry spells it the way the renderer
// sends it; a terminal without an entry can do none of them but cup, the relative moves and
// the attributes, and has 8 colours; an entry without colors has none (0), and the renderer
// shows the screen's roles in bold and reverse there. `eightBit`: for
// a locale that is not UTF-8, with the entry's line set. On fewer than 16 colours, bright
// foregrounds are bold only on the Linux console's entry (and on entries this suite does not
// know), not inside tmux or GNU screen, nor in xterm: there bold is struck twice and a double
// line becomes a bar. Inside GNU screen an erase takes the default colours unless its entry
// says bce in its name (screen-bce: screen's defbce on), whatever the entry of another terminal
// promises (screen -T xterm-256color).
TerminalCapabilities lookUpCapabilities(const char* terminalName, bool eightBit = false,
                                        const TerminalSurroundings& surroundings = {});

// The longest give-back and take-over strings kept: room for what any entry spells.
inline constexpr std::size_t kMaxModeString = 160;

// The terminal TERM names as the POSIX terminal takes it over: what the renderer may use, and
// what gives the terminal back (its own colours on a cleared screen, the line set off, the
// visible cursor, auto-wrap on, the main screen) and takes it again (the alternate screen), as
// its entry spells them; each at most kMaxModeString bytes. `shapeBack` (Se) gives the cursor
// its own shape back, sent only after the program set one. `windowOperations`: the terminal
// may be asked to change its size (the xterm and rxvt families, outside tmux and GNU screen).
// Without an entry, a plain ANSI terminal, given back with a cleared screen and auto-wrap on.
struct TerminalEntry {
  TerminalCapabilities capabilities;
  std::string giveBack;
  std::string takeOver;
  std::string shapeBack;
  bool windowOperations = false;
};
TerminalEntry entryOfTerminal(bool eightBit, const TerminalSurroundings& surroundings);

}  // namespace console::internal
