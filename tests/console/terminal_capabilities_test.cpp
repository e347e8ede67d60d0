// What the renderer may use on a terminal, read from the terminal's terminfo entry (Debian's
// ncurses-base has each of these entries).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "console/internal/tty/posix_terminal.h"
#include "tests/support/case_printing.h"
#include "tests/support/environment_variable.h"

using namespace test_support;

namespace console {
namespace {

using test_support::PrintTo;

using namespace console::internal;

struct EntryCase {
  const char* name;
  const char* terminal;
  TerminalCapabilities capabilities;
};

class TerminfoEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TerminfoEntry, GivesTheCapabilitiesSpelledAsTheRendererSendsThem) {
  const TerminalCapabilities found = lookUpCapabilities(GetParam().terminal);
  const TerminalCapabilities& expected = GetParam().capabilities;
  EXPECT_EQ(found.backgroundColourErase, expected.backgroundColourErase) << "bce";
  EXPECT_EQ(found.eraseInLine, expected.eraseInLine) << "el";
  EXPECT_EQ(found.eraseInDisplay, expected.eraseInDisplay) << "ed";
  EXPECT_EQ(found.eraseCharacters, expected.eraseCharacters) << "ech";
}

const EntryCase kEntries[] = {
    {"xterm",
     "xterm-256color",
     {.backgroundColourErase = true,
      .eraseInLine = true,
      .eraseInDisplay = true,
      .eraseCharacters = true}},
    {"linux_console",
     "linux",
     {.backgroundColourErase = true,
      .eraseInLine = true,
      .eraseInDisplay = true,
      .eraseCharacters = true}},
    // GNU screen and tmux erase in the terminal's default colours.
    {"screen", "screen", {.eraseInLine = true, .eraseInDisplay = true}},
    {"tmux", "tmux-256color", {.eraseInLine = true, .eraseInDisplay = true}},
    {"screen_bce",
     "screen-bce",
     {.backgroundColourErase = true, .eraseInLine = true, .eraseInDisplay = true}},
    // vt100's erases carry padding ("\E[K$<3>"), which is not sent.
    {"vt100", "vt100", {.eraseInLine = true, .eraseInDisplay = true}},
    {"vt220", "vt220", {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true}},
    {"ansi", "ansi", {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true}},
    // VT52 erases with "\EK" and "\EJ", not the ANSI forms the renderer sends.
    {"vt52", "vt52", {}},
    {"dumb", "dumb", {}},
    {"no_entry", "no-such-terminal-anywhere", {}},
};
INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& instance) { return std::string(instance.param.name); });

// What else the renderer may send, and the line set for a locale that is not UTF-8.
struct PromiseCase {
  const char* name;
  const char* terminal;
  int colours;
  bool cursorShape;
  bool cursorVisibility;
  bool autoWrapOff;
  const char* lineSetOn;
  const char* lineSetOff;
  const char* lineSetEnable;
  const char* linePieces;
};

class TerminfoPromises : public ::testing::TestWithParam<PromiseCase> {};

TEST_P(TerminfoPromises, AreReadFromTheEntry) {
  const PromiseCase& c = GetParam();
  const TerminalCapabilities found = lookUpCapabilities(c.terminal, true);
  EXPECT_EQ(found.colours, c.colours) << "colors";
  EXPECT_EQ(found.cursorShape, c.cursorShape) << "Ss";
  EXPECT_EQ(found.cursorVisibility, c.cursorVisibility) << "civis, cnorm";
  EXPECT_EQ(found.autoWrapOff, c.autoWrapOff) << "rmam";
  EXPECT_TRUE(found.eightBit);
  EXPECT_EQ(found.lineSetOn, c.lineSetOn) << "smacs";
  EXPECT_EQ(found.lineSetOff, c.lineSetOff) << "rmacs";
  EXPECT_EQ(found.lineSetEnable, c.lineSetEnable) << "enacs";
  EXPECT_EQ(found.linePieces, c.linePieces) << "acsc";
}

const PromiseCase kPromises[] = {
    {"xterm", "xterm-256color", 256, true, true, true, "\x1b(0", "\x1b(B", "", "lqkxmj"},
    {"linux_console", "linux", 8, false, true, true, "\x0e", "\x0f", "\x1b)0", "lqkxmj"},
    // tmux has no rmam; it waits at the last column (xenl), so auto-wrap is left alone.
    {"tmux", "tmux-256color", 256, true, true, false, "\x0e", "\x0f", "\x1b(B\x1b)0", "lqkxmj"},
    {"vt100", "vt100", 0, false, false, true, "\x0e", "\x0f", "\x1b(B\x1b)0", "lqkxmj"},
    // ansi's acsc gives code page bytes above 127 for the pieces: no line set, "+", "-", "|".
    {"ansi", "ansi", 8, false, false, true, "", "", "", ""},
    {"dumb", "dumb", 0, false, false, true, "", "", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoPromises, ::testing::ValuesIn(kPromises),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(TerminalCapabilities, AUtf8LocaleReadsNoLineSet) {
  const TerminalCapabilities found = lookUpCapabilities("xterm-256color");
  EXPECT_FALSE(found.eightBit);
  EXPECT_EQ(found.lineSetOn, "");
  EXPECT_EQ(found.linePieces, "");
}

TEST(TerminalCapabilities, WithoutANameTheEntryOfTermIsRead) {
  {
    EnvironmentVariable term("TERM", "screen-bce");
    // screen-bce: 8 colours, no cursor shape, auto-wrap left on (it waits at the last column).
    EXPECT_EQ(lookUpCapabilities(nullptr), (TerminalCapabilities{.backgroundColourErase = true,
                                                                 .eraseInLine = true,
                                                                 .eraseInDisplay = true,
                                                                 .colours = 8,
                                                                 .cursorShape = false,
                                                                 .autoWrapOff = false}));
  }
  {
    EnvironmentVariable term("TERM", nullptr);
    EXPECT_EQ(lookUpCapabilities(nullptr), (TerminalCapabilities{.colours = 8,
                                                                 .brightByBold = true,
                                                                 .cursorShape = false,
                                                                 .cursorVisibility = false,
                                                                 .columnAddress = false,
                                                                 .rowAddress = false,
                                                                 .reverseIndex = false}));
  }
}

// How the cursor may move and what tells the roles apart without colours, per entry: vt100 and
// vt220 have neither hpa nor vpa, vt100 no civis; the attributes' padding is not sent.
struct MoveCase {
  const char* name;
  const char* terminal;
  bool columnAddress;
  bool rowAddress;
  bool relativeMoves;
  bool reverseIndex;
  bool attributes;  // bold, rev and smul
};

class EntryMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EntryMoves, AreOnlyThoseTheEntryHas) {
  const MoveCase& c = GetParam();
  const TerminalCapabilities found = lookUpCapabilities(c.terminal);
  EXPECT_EQ(found.columnAddress, c.columnAddress) << "hpa";
  EXPECT_EQ(found.rowAddress, c.rowAddress) << "vpa";
  EXPECT_EQ(found.relativeMoves, c.relativeMoves) << "cuu, cud, cuf, cub";
  EXPECT_EQ(found.reverseIndex, c.reverseIndex) << "ri";
  EXPECT_EQ(found.bold, c.attributes) << "bold";
  EXPECT_EQ(found.reverse, c.attributes) << "rev";
  EXPECT_EQ(found.underline, c.attributes) << "smul";
}

const MoveCase kMoves[] = {
    {"xterm", "xterm-256color", true, true, true, true, true},
    {"linux_console", "linux", true, true, true, true, true},
    {"screen", "screen", true, true, true, true, true},
    {"vt100", "vt100", false, false, true, true, true},
    {"vt220", "vt220", false, false, true, true, true},
    {"vt52", "vt52", false, false, false, false, false},
    {"no_entry", "no-such-terminal-anywhere", false, false, true, false, true},
};
INSTANTIATE_TEST_SUITE_P(Terminals, EntryMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Bright foregrounds on an entry of fewer than 16 colours: bold where the terminal needs it for
// brightness (the Linux console), SGR 90..97 where bold is struck twice (xterm, and tmux or GNU
// screen drawing on an xterm).
struct BrightCase {
  const char* name;
  const char* terminal;
  TerminalSurroundings surroundings;
  int colours;
  bool bold;
};

class BrightForeground : public ::testing::TestWithParam<BrightCase> {};

TEST_P(BrightForeground, IsBoldOnlyWhereTheTerminalNeedsIt) {
  const BrightCase& c = GetParam();
  const TerminalCapabilities found = lookUpCapabilities(c.terminal, false, c.surroundings);
  EXPECT_EQ(found.colours, c.colours);
  EXPECT_EQ(found.brightByBold, c.bold);
}

const BrightCase kBrights[] = {
    {"linux_console", "linux", {}, 8, true},
    {"linux_inside_tmux", "linux", {.tmux = true}, 8, false},
    {"linux_inside_screen", "linux", {.gnuScreen = true}, 8, false},
    {"linux_in_xterm", "linux", {.xterm = true}, 8, false},
    {"xterm", "xterm", {}, 8, false},
    {"xterm_inside_screen", "xterm", {.gnuScreen = true}, 8, false},
    {"screen", "screen", {}, 8, false},
    {"screen_bce", "screen-bce", {}, 8, false},
    {"rxvt", "rxvt", {}, 8, false},
    {"xterm_256color", "xterm-256color", {}, 256, false},
    {"tmux_256color", "tmux-256color", {}, 256, false},
    // vt100 has no colours at all, so nothing is bright.
    {"vt100", "vt100", {}, 0, false},
    // Entries this suite does not know keep bold, the ANSI way of 8 colours.
    {"ansi", "ansi", {}, 8, true},
    {"no_entry", "no-such-terminal-anywhere", {}, 8, true},
    {"no_entry_named_xterm", "xterm-no-such-entry", {}, 8, false},
};
INSTANTIATE_TEST_SUITE_P(Terminals, BrightForeground, ::testing::ValuesIn(kBrights),
                         [](const auto& instance) { return std::string(instance.param.name); });

// GNU screen erases in its default colours unless told otherwise (defbce on, with the
// screen-bce entry): another terminal's entry inside it does not count for bce.
struct EraseCase {
  const char* name;
  const char* terminal;
  TerminalSurroundings surroundings;
  bool backgroundColourErase;
};

class ColourErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(ColourErase, IsTakenFromTheEntryOnlyWhereTheTerminalDoesIt) {
  const EraseCase& c = GetParam();
  const TerminalCapabilities found = lookUpCapabilities(c.terminal, false, c.surroundings);
  EXPECT_EQ(found.backgroundColourErase, c.backgroundColourErase);
  EXPECT_TRUE(found.eraseInLine);
}

const EraseCase kErases[] = {
    {"xterm", "xterm-256color", {}, true},
    {"xterm_entry_inside_tmux", "xterm-256color", {.tmux = true}, true},
    {"xterm_entry_inside_screen", "xterm-256color", {.gnuScreen = true}, false},
    {"linux_entry_inside_screen", "linux", {.gnuScreen = true}, false},
    {"screen_bce_inside_screen", "screen-bce", {.gnuScreen = true}, true},
    {"screen_inside_screen", "screen", {.gnuScreen = true}, false},
};
INSTANTIATE_TEST_SUITE_P(Terminals, ColourErase, ::testing::ValuesIn(kErases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The first bytes of a yellow-on-red screen as each entry's renderer sends them.
TEST(TerminalCapabilities, XtermAndTheLinuxConsoleEachGetTheirBrightYellow) {
  Frame frame;
  for (Cell& cell : frame.cells) cell = Cell{U'\u2551', colour::kYellow, colour::kRed};
  for (const auto& [terminal, colours] :
       {std::pair{"xterm", "\x1b[0;93;41m"}, std::pair{"linux", "\x1b[0;1;33;41m"}}) {
    Renderer renderer(kRows, kColumns, lookUpCapabilities(terminal));
    const std::string bytes = renderer.update(frame);
    EXPECT_NE(bytes.find(colours), std::string::npos) << terminal;
    const bool bold = bytes.find("\x1b[0;1;") != std::string::npos;
    EXPECT_EQ(bold, std::string(terminal) == "linux") << terminal;
  }
}

TEST(TerminalCapabilities, TheBoxVariableNamesThreeStyles) {
  EXPECT_EQ(boxStyleNamed("unicode"), BoxStyle::Unicode);
  EXPECT_EQ(boxStyleNamed("acs"), BoxStyle::LineSet);
  EXPECT_EQ(boxStyleNamed("ascii"), BoxStyle::Plain);
  for (const char* other : {"", "ACS", "Unicode", "acs ", "lines"}) {
    EXPECT_EQ(boxStyleNamed(other), BoxStyle::OfLocale) << other;
  }
  EXPECT_EQ(boxStyleNamed(nullptr), BoxStyle::OfLocale);
}

TEST(TerminalCapabilities, LineSetBoxesReadTheLineSetInAUtf8Locale) {
  const TerminalCapabilities found =
      lookUpCapabilities("xterm-256color", false, {.boxes = BoxStyle::LineSet});
  EXPECT_FALSE(found.eightBit);
  EXPECT_EQ(found.boxes, BoxStyle::LineSet);
  EXPECT_EQ(found.lineSetOn, "\x1b(0");
  EXPECT_EQ(found.lineSetOff, "\x1b(B");
  EXPECT_EQ(found.linePieces, "lqkxmj");
  // Unicode boxes in a locale that is not UTF-8 need no line set.
  const TerminalCapabilities unicode =
      lookUpCapabilities("xterm-256color", true, {.boxes = BoxStyle::Unicode});
  EXPECT_TRUE(unicode.eightBit);
  EXPECT_EQ(unicode.boxes, BoxStyle::Unicode);
  EXPECT_EQ(unicode.lineSetOn, "");
}

TEST(TerminalCapabilities, LookingUpAgainGivesTheSame) {
  const TerminalCapabilities first = lookUpCapabilities("linux");
  lookUpCapabilities("vt52");
  EXPECT_EQ(lookUpCapabilities("linux"), first);
}

}  // namespace
}  // namespace console
