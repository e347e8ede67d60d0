#include "console/internal/tty/terminfo.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// The terminfo library; its header defines a macro for every capability name, so it comes last
// and the two names this file uses otherwise are given back.
#include <term.h>
#undef bell
#undef columns

namespace console::internal {

namespace {

// The terminal's own colours and a cleared screen with the cursor at the top left: the start of
// every give-back, so that the shell finds a blank screen where there is no alternate screen.
std::string clearInOwnColours(const TerminalCapabilities& capabilities) {
  return "\x1b[0m" + clearingSequence(capabilities);
}

// A terminfo string without its padding ("$<5>", "$<2*/>"): the delays that old hardware
// terminals needed after a sequence.
std::string withoutPadding(const char* capability) {
  std::string text(capability);
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    text.erase(at, close - at + 1);
  }
  return text;
}

// The string capability `name` of the current entry, or nothing when it has none.
std::optional<std::string> stringCapability(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
  return withoutPadding(value);
}

bool spelled(const char* name, const std::string& expected) {
  const std::optional<std::string> value = stringCapability(name);
  return value && *value == expected;
}

// Whether the parameterised capability `name`, given `first` and `second`, gives `expected`.
bool expands(const char* name, int first, int second, const std::string& expected) {
  const std::optional<std::string> value = stringCapability(name);
  if (!value) return false;
  const char* expanded = ::tiparm(value->c_str(), first, second);
  return expanded != nullptr && withoutPadding(expanded) == expected;
}

bool contains(const char* name, const std::string& part) {
  const std::optional<std::string> value = stringCapability(name);
  return value && value->find(part) != std::string::npos;
}

// The terminal's characters for the six line pieces from its acsc pairs (the line set's letter,
// then what the terminal takes for it); empty when one is missing.
std::string linePiecesOf(const std::string& pairs) {
  std::string pieces;
  for (char piece : std::string("lqkxmj")) {
    std::size_t at = 0;
    while (at + 1 < pairs.size() && pairs[at] != piece) at += 2;
    if (at + 1 >= pairs.size()) return {};
    const auto byte = static_cast<unsigned char>(pairs[at + 1]);
    if (byte < 0x21 || byte > 0x7e) return {};  // only a 7-bit printable character is sent
    pieces += pairs[at + 1];
  }
  return pieces;
}

// The line set of the current entry, for a locale that is not UTF-8 or boxes asked for in it.
void readLineSet(TerminalCapabilities& capabilities) {
  const std::optional<std::string> on = stringCapability("smacs");
  const std::optional<std::string> off = stringCapability("rmacs");
  const std::optional<std::string> pairs = stringCapability("acsc");
  if (!on || !off || !pairs || on->empty() || off->empty()) return;
  capabilities.linePieces = linePiecesOf(*pairs);
  if (capabilities.linePieces.empty()) return;
  capabilities.lineSetOn = *on;
  capabilities.lineSetOff = *off;
  capabilities.lineSetEnable = stringCapability("enacs").value_or("");
}

// Appends `text` to a mode string; what would take it past kMaxModeString is left out.
void appendMode(std::string& mode, const std::string& text) {
  if (mode.size() + text.size() > kMaxModeString) return;
  mode += text;
}

// The give-back and take-over strings of the current entry for what the renderer uses.
void buildModeStrings(const TerminalCapabilities& capabilities, TerminalEntry& entry) {
  appendMode(entry.giveBack, clearInOwnColours(capabilities));
  if (!capabilities.lineSetOff.empty()) appendMode(entry.giveBack, capabilities.lineSetOff);
  if (capabilities.cursorVisibility) appendMode(entry.giveBack, "\x1b[?25h");
  if (capabilities.cursorShape) entry.shapeBack = stringCapability("Se").value_or("");
  if (entry.shapeBack.size() > kMaxModeString) entry.shapeBack.clear();
  if (capabilities.autoWrapOff) appendMode(entry.giveBack, "\x1b[?7h");
  const std::optional<std::string> enter = stringCapability("smcup");
  const std::optional<std::string> leave = stringCapability("rmcup");
  if (enter && leave) {
    appendMode(entry.giveBack, *leave);
    appendMode(entry.takeOver, *enter);
  }
}

// Reads the entry of `terminalName` (nullptr: TERM) without a terminal (fd -1), so nothing is
// asked of the tty; false when there is none.
bool readEntry(const char* terminalName) {
  int status = 0;
  return ::setupterm(terminalName, -1, &status) == 0;  // 0: OK, -1: ERR
}

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Whether the terminal takes window operations (CSI 8 ; rows ; columns t): terminfo has no word
// for them, so the name tells: the xterm and rxvt families (xterm, VTE and kitty under xterm's
// names, urxvt), and not inside tmux or GNU screen, which draw on a terminal of their own.
bool takesWindowOperations(std::string_view name, const TerminalSurroundings& surroundings) {
  if (surroundings.tmux || surroundings.gnuScreen) return false;
  return startsWith(name, "xterm") || startsWith(name, "rxvt");
}

// Whether a bright foreground must be bold on an entry of `colours` named `name`: fewer than 16
// colours, and no terminal that takes SGR 90..97 (xterm, tmux, GNU screen, rxvt, PuTTY under
// any of their names, or inside tmux or screen, or xterm whatever TERM says).
bool brightNeedsBold(std::string_view name, int colours, const TerminalSurroundings& surroundings) {
  if (colours >= 16 || surroundings.tmux || surroundings.gnuScreen || surroundings.xterm)
    return false;
  for (std::string_view family : {"xterm", "screen", "tmux", "rxvt", "putty"}) {
    if (startsWith(name, family)) return false;
  }
  return true;
}

TerminalCapabilities capabilitiesOfEntry(std::string_view name, bool eightBit,
                                         const TerminalSurroundings& surroundings) {
  TerminalCapabilities capabilities;
  capabilities.backgroundColourErase =
      ::tigetflag("bce") > 0 &&
      (!surroundings.gnuScreen || name.find("bce") != std::string_view::npos);
  capabilities.eraseInLine = spelled("el", "\x1b[K");
  capabilities.eraseInDisplay = spelled("ed", "\x1b[J") || spelled("clear", "\x1b[H\x1b[J");
  capabilities.eraseCharacters =
      expands("ech", 1, 0, "\x1b[1X") && expands("ech", 80, 0, "\x1b[80X");
  // No colors: no colour at all (vt100, vt220); the roles are told apart by attributes.
  const int colours = ::tigetnum("colors");
  capabilities.colours = colours > 0 ? colours : 0;
  capabilities.bold = contains("bold", "\x1b[1m");
  capabilities.reverse = contains("rev", "\x1b[7m");
  capabilities.underline = contains("smul", "\x1b[4m");
  capabilities.columnAddress = expands("hpa", 0, 0, "\x1b[1G") && expands("hpa", 79, 0, "\x1b[80G");
  capabilities.rowAddress = expands("vpa", 0, 0, "\x1b[1d") && expands("vpa", 24, 0, "\x1b[25d");
  capabilities.relativeMoves = expands("cuu", 2, 0, "\x1b[2A") && expands("cud", 2, 0, "\x1b[2B") &&
                               expands("cuf", 2, 0, "\x1b[2C") && expands("cub", 2, 0, "\x1b[2D");
  capabilities.reverseIndex = spelled("ri", "\x1bM");
  capabilities.brightByBold =
      colours > 0 && brightNeedsBold(name, capabilities.colours, surroundings);
  capabilities.cursorShape = expands("Ss", 3, 0, "\x1b[3 q") && expands("Ss", 1, 0, "\x1b[1 q");
  capabilities.cursorVisibility = contains("civis", "\x1b[?25l") && contains("cnorm", "\x1b[?25h");
  // Without rmam a terminal that waits at the last column (xenl) is safe with auto-wrap on; one
  // that wraps at once is still sent CSI ?7 l, the only way to write its last cell.
  capabilities.autoWrapOff = spelled("rmam", "\x1b[?7l") || ::tigetflag("xenl") <= 0;
  capabilities.eightBit = eightBit;
  capabilities.boxes = surroundings.boxes;
  if (surroundings.boxes == BoxStyle::LineSet ||
      (surroundings.boxes == BoxStyle::OfLocale && eightBit))
    readLineSet(capabilities);
  return capabilities;
}

// The name of the terminal `terminalName` or, for nullptr, TERM's.
std::string_view terminalNamed(const char* terminalName) {
  if (terminalName == nullptr) terminalName = std::getenv("TERM");
  return terminalName == nullptr ? std::string_view() : std::string_view(terminalName);
}

}  // namespace

TerminalSurroundings surroundingsOfProcess() {
  return TerminalSurroundings{.tmux = std::getenv("TMUX") != nullptr,
                              .gnuScreen = std::getenv("STY") != nullptr,
                              .xterm = std::getenv("XTERM_VERSION") != nullptr,
                              .boxes = boxStyleNamed(std::getenv("DEALER_SUITE_BOXES"))};
}

BoxStyle boxStyleNamed(const char* value) {
  const std::string_view name = value == nullptr ? std::string_view() : std::string_view(value);
  if (name == "unicode") return BoxStyle::Unicode;
  if (name == "acs") return BoxStyle::LineSet;
  if (name == "ascii") return BoxStyle::Plain;
  return BoxStyle::OfLocale;
}

TerminalCapabilities lookUpCapabilities(const char* terminalName, bool eightBit,
                                        const TerminalSurroundings& surroundings) {
  if (!readEntry(terminalName)) {
    // The plain ANSI terminal: cup and the relative moves, 8 colours, nothing else.
    TerminalCapabilities none{.colours = 8,
                              .cursorShape = false,
                              .cursorVisibility = false,
                              .columnAddress = false,
                              .rowAddress = false,
                              .reverseIndex = false};
    none.brightByBold = brightNeedsBold(terminalNamed(terminalName), 8, surroundings);
    none.eightBit = eightBit;
    none.boxes = surroundings.boxes;
    return none;
  }
  TerminalCapabilities capabilities =
      capabilitiesOfEntry(terminalNamed(terminalName), eightBit, surroundings);
  ::del_curterm(cur_term);
  return capabilities;
}

TerminalEntry entryOfTerminal(bool eightBit, const TerminalSurroundings& surroundings) {
  TerminalEntry entry;
  if (readEntry(nullptr)) {
    entry.capabilities = capabilitiesOfEntry(terminalNamed(nullptr), eightBit, surroundings);
    buildModeStrings(entry.capabilities, entry);
    entry.windowOperations = takesWindowOperations(terminalNamed(nullptr), surroundings);
    ::del_curterm(cur_term);
    return entry;
  }
  // No entry: a plain ANSI terminal, asked for nothing beyond colours and cursor movement.
  entry.capabilities = lookUpCapabilities(nullptr, eightBit, surroundings);
  appendMode(entry.giveBack, clearInOwnColours(entry.capabilities));
  appendMode(entry.giveBack, "\x1b[?7h");
  return entry;
}

}  // namespace console::internal
