// What the renderer may use on a terminal, read from the terminal's terminfo entry (Debian's
// ncurses-base has each of these entries).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/posix_terminal.h"

namespace console {
namespace {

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
  EXPECT_EQ(found.repeatCharacter, expected.repeatCharacter) << "rep";
}

const EntryCase kEntries[] = {
    {"xterm", "xterm-256color",
     {.backgroundColourErase = true,
      .eraseInLine = true,
      .eraseInDisplay = true,
      .eraseCharacters = true,
      .repeatCharacter = true}},
    {"linux_console", "linux",
     {.backgroundColourErase = true, .eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true}},
    // GNU screen and tmux erase in the terminal's default colours.
    {"screen", "screen", {.eraseInLine = true, .eraseInDisplay = true}},
    {"tmux", "tmux-256color", {.eraseInLine = true, .eraseInDisplay = true}},
    {"screen_bce", "screen-bce", {.backgroundColourErase = true, .eraseInLine = true, .eraseInDisplay = true}},
    // vt100's erases carry padding ("\E[K$<3>"), which is not sent.
    {"vt100", "vt100", {.eraseInLine = true, .eraseInDisplay = true}},
    {"vt220", "vt220", {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true}},
    {"ansi", "ansi", {.eraseInLine = true, .eraseInDisplay = true, .eraseCharacters = true, .repeatCharacter = true}},
    // VT52 erases with "\EK" and "\EJ", not the ANSI forms the renderer sends.
    {"vt52", "vt52", {}},
    {"dumb", "dumb", {}},
    {"no_entry", "no-such-terminal-anywhere", {}},
};
INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Sets TERM (or unsets it, for nullptr) while it lives.
class TermVariable {
 public:
  explicit TermVariable(const char* value) {
    if (const char* old = std::getenv("TERM")) saved_ = old;
    if (value == nullptr) {
      ::unsetenv("TERM");
    } else {
      ::setenv("TERM", value, 1);
    }
  }
  ~TermVariable() {
    if (saved_) {
      ::setenv("TERM", saved_->c_str(), 1);
    } else {
      ::unsetenv("TERM");
    }
  }
  TermVariable(const TermVariable&) = delete;
  TermVariable& operator=(const TermVariable&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(TerminalCapabilities, WithoutANameTheEntryOfTermIsRead) {
  {
    TermVariable term("screen-bce");
    // screen-bce: 8 colours, no cursor shape, auto-wrap left on (it waits at the last column).
    EXPECT_EQ(lookUpCapabilities(nullptr), (TerminalCapabilities{.backgroundColourErase = true,
                                                                  .eraseInLine = true,
                                                                  .eraseInDisplay = true,
                                                                  .colours = 8,
                                                                  .cursorShape = false,
                                                                  .autoWrapOff = false}));
  }
  {
    TermVariable term(nullptr);
    EXPECT_EQ(lookUpCapabilities(nullptr),
              (TerminalCapabilities{.colours = 8, .cursorShape = false, .cursorVisibility = false}));
  }
}

TEST(TerminalCapabilities, LookingUpAgainGivesTheSame) {
  const TerminalCapabilities first = lookUpCapabilities("linux");
  lookUpCapabilities("vt52");
  EXPECT_EQ(lookUpCapabilities("linux"), first);
}

}  // namespace
}  // namespace console
