// The built programs on the terminals people reach them with, read back through libvterm: the exit
// on an entry without an alternate screen (the Linux console's) leaves a blank screen in the
// terminal's own colours with the cursor at the top left, and "*Break*" once; a terminal that
// drops the repeat (as mosh does under xterm-256color) shows every screen as one that performs
// it; DEALER_SUITE_BOXES gives each of its boxes in a UTF-8 locale and in one that is not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"
#include "tests/support/case_printing.h"

using namespace test_support;

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

using test_support::PrintTo;

const std::string kBin = SUITE_BIN_DIR;

pty::Launch launchOf(const std::string& program, const std::string& term) {
  pty::Launch launch;
  launch.path = kBin + "/" + program;
  launch.term = term;
  launch.environment = environmentFor("C.UTF-8");
  return launch;
}

void passTheBanner(PtySession& session) {
  ASSERT_TRUE(session.waitForTextAt(22, 27, "Press SpaceBar to continue")) << session.screenText();
  session.send(" ");
}

// How often `text` occurs in the session's screen.
int occurrences(const PtySession& session, const std::string& text) {
  const std::string screen = session.screenText();
  int count = 0;
  for (std::size_t at = screen.find(text); at != std::string::npos;
       at = screen.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

// Every cell from row `from` on is a blank in the terminal's own colours.
void expectBlankFrom(const PtySession& session, int from) {
  for (int row = from; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      const ScreenCell cell = session.cell(row, column);
      ASSERT_TRUE(cell.text == " " || cell.text.empty()) << row << "," << column << "\n"
                                                         << session.screenText();
      ASSERT_EQ(cell.foreground, -1) << row << "," << column;
      ASSERT_EQ(cell.background, -1) << row << "," << column;
    }
  }
}

// A program and the keys from its first question to its normal end.
struct ExitCase {
  const char* name;
  std::function<void(PtySession&)> toTheEnd;
};

// A loan of 1000 at 9 % over 5 years on the screen, up to its table question.
void tavrikToTheSummary(PtySession& tavrik) {
  ASSERT_TRUE(tavrik.waitForTextAt(8, 20, "Total Amount of your loan: $")) << tavrik.screenText();
  answer(tavrik, "1000", 10, 20, "Enter interest rate (EX 13=13%):");
  answer(tavrik, "9", 12, 20, "How many years will the loan be for:");
  answer(tavrik, "5", 18, 21, " Send output to [S]creen or [P]rinter ");
  tavrik.send("s");
  ASSERT_TRUE(tavrik.waitForTextAt(20, 21, " Do you want an Amoritization table Y/N "))
      << tavrik.screenText();
}

void tavrikToTheEnd(PtySession& tavrik) {
  tavrikToTheSummary(tavrik);
  tavrik.send("n");
  ASSERT_TRUE(tavrik.waitForTextAt(12, 29, "Run another analysis Y/N")) << tavrik.screenText();
  tavrik.send("n");
}

void olvennaToTheEnd(PtySession& olvenna) {
  ASSERT_TRUE(olvenna.waitForTextAt(21, 32, "Enter selection:")) << olvenna.screenText();
  for (char key : std::string("4\r")) olvenna.send(std::string(1, key));
}

void kelbritToTheEnd(PtySession& kelbrit) {
  typeShortDeal(kelbrit, "Do you want a printed analysis Y/N");
  kelbrit.send("n");
  ASSERT_TRUE(kelbrit.waitForTextAt(12, 29, " Another Analysis Y/N: ")) << kelbrit.screenText();
  kelbrit.send("n");
}

void sorvaneToTheEnd(PtySession& sorvane) {
  ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
  for (char key : std::string("1\r")) sorvane.send(std::string(1, key));
  for (int i = 0; i < 14; ++i) sorvane.send("\r");
  typeShortDeal(sorvane, "Press ENTER for Analysis Menu");
  sorvane.send("\r");
  ASSERT_TRUE(sorvane.waitForTextAt(16, 32, "Enter selection:")) << sorvane.screenText();
  for (char key : std::string("4\r")) sorvane.send(std::string(1, key));
}

const ExitCase kExits[] = {
    {"tavrik", tavrikToTheEnd},
    {"olvenna", olvennaToTheEnd},
    {"kelbrit", kelbritToTheEnd},
    {"sorvane", sorvaneToTheEnd},
};

class WithoutAnAlternateScreen : public ::testing::TestWithParam<ExitCase> {};

TEST_P(WithoutAnAlternateScreen, TheNormalExitLeavesABlankScreenAndTheCursorAtTheTopLeft) {
  ScratchDirectory directory;
  PtySession session(launchOf(GetParam().name, "linux"));
  passTheBanner(session);
  GetParam().toTheEnd(session);
  const std::optional<int> status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << session.screenText();
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(session.output().find("\x1b[?1049"), std::string::npos) << "alternate screen";
  expectBlankFrom(session, 1);
  EXPECT_EQ(session.cursorRow(), 1);
  EXPECT_EQ(session.cursorColumn(), 1);
  EXPECT_TRUE(session.cursorVisible());
}

TEST_P(WithoutAnAlternateScreen, CtrlCLeavesBreakOnceOnABlankScreen) {
  ScratchDirectory directory;
  PtySession session(launchOf(GetParam().name, "linux"));
  passTheBanner(session);
  // The first question of each program, reached through its first answers for the worksheets.
  if (std::string(GetParam().name) == "tavrik") {
    ASSERT_TRUE(session.waitForTextAt(8, 20, "Total Amount of your loan: $"));
  } else if (std::string(GetParam().name) == "kelbrit") {
    ASSERT_TRUE(session.waitForTextAt(5, 28, "Model year: "));
  } else {
    ASSERT_TRUE(session.waitForText("Enter selection:"));
  }
  session.send("\x03");
  const std::optional<int> status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << session.screenText();
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 130);
  EXPECT_EQ(occurrences(session, "*Break*"), 1) << session.screenText();
  EXPECT_EQ(session.rowText(1), "*Break*");
  for (int column = 1; column <= 7; ++column) {
    EXPECT_EQ(session.cell(1, column).foreground, -1) << column;
    EXPECT_EQ(session.cell(1, column).background, -1) << column;
  }
  expectBlankFrom(session, 2);
  EXPECT_EQ(session.cursorRow(), 2);
  EXPECT_EQ(session.cursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, WithoutAnAlternateScreen, ::testing::ValuesIn(kExits),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Every cell of two sessions alike: character and colours.
void expectSameScreens(const PtySession& shown, const PtySession& reference) {
  for (int row = 1; row <= reference.rows(); ++row) {
    for (int column = 1; column <= reference.columns(); ++column) {
      const ScreenCell a = shown.cell(row, column);
      const ScreenCell b = reference.cell(row, column);
      ASSERT_TRUE(a.text == b.text && a.foreground == b.foreground && a.background == b.background)
          << "at " << row << "," << column << ": \"" << a.text << "\" " << a.foreground << " on "
          << a.background << ", not \"" << b.text << "\" " << b.foreground << " on " << b.background
          << "\n"
          << shown.screenText();
    }
  }
}

// A program's screens on a terminal that drops the repeat, against one that performs it; both
// say xterm-256color, whose entry promises it.
struct RepeatCase {
  const char* name;
  std::function<void(PtySession&)> toTheScreen;
};

const RepeatCase kScreens[] = {
    // The title frame and the first questions of the vehicle.
    {"kelbrit",
     [](PtySession& kelbrit) {
       ASSERT_TRUE(kelbrit.waitForTextAt(5, 28, "Model year: ")) << kelbrit.screenText();
     }},
    // The main menu, its box in yellow on red.
    {"sorvane",
     [](PtySession& sorvane) {
       ASSERT_TRUE(sorvane.waitForTextAt(15, 32, "Enter selection:")) << sorvane.screenText();
     }},
    {"olvenna",
     [](PtySession& olvenna) {
       ASSERT_TRUE(olvenna.waitForTextAt(21, 32, "Enter selection:")) << olvenna.screenText();
     }},
    // The loan's summary and its table question.
    {"tavrik", tavrikToTheSummary},
};

class DroppingTheRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(DroppingTheRepeat, ShowsTheSameScreens) {
  ScratchDirectory directory;
  pty::Launch dropping = launchOf(GetParam().name, "xterm-256color");
  dropping.performsRepeat = false;
  PtySession shown(dropping);
  PtySession reference(launchOf(GetParam().name, "xterm-256color"));
  for (PtySession* session : {&shown, &reference}) {
    ASSERT_TRUE(session->waitForTextAt(22, 27, "Press SpaceBar to continue"))
        << session->screenText();
  }
  // The banner after its last line has unfolded.
  ASSERT_TRUE(shown.waitUntil([&] { return shown.screenText() == reference.screenText(); }, 2000));
  expectSameScreens(shown, reference);
  for (PtySession* session : {&shown, &reference}) {
    session->send(" ");
    GetParam().toTheScreen(*session);
  }
  ASSERT_TRUE(shown.waitUntil([&] { return shown.screenText() == reference.screenText(); }, 2000));
  expectSameScreens(shown, reference);
  for (PtySession* session : {&shown, &reference}) {
    session->signal(SIGTERM);
    ASSERT_TRUE(session->waitExit().has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DroppingTheRepeat, ::testing::ValuesIn(kScreens),
                         [](const auto& instance) { return std::string(instance.param.name); });

// DEALER_SUITE_BOXES in a locale: the banner box's top left corner, a piece of its top line and
// its left side as the terminal shows them, and whether the terminal got a byte above 127.
struct BoxCase {
  const char* name;
  const char* value;  // nullptr: not set
  const char* locale;
  std::string corner;
  std::string line;
  std::string side;
  std::string bottomRight;
  bool highBytes;
};

const BoxCase kBoxes[] = {
    {"unset_utf8", nullptr, "C.UTF-8", "\u2554", "\u2550", "\u2551", "\u255d", true},
    {"unset_c", nullptr, "C", "\u250c", "\u2500", "\u2502", "\u2518", false},
    {"unicode_utf8", "unicode", "C.UTF-8", "\u2554", "\u2550", "\u2551", "\u255d", true},
    // PuTTY in UTF-8 logged in without a locale: double lines all the same.
    {"unicode_c", "unicode", "C", "\u2554", "\u2550", "\u2551", "\u255d", true},
    {"acs_utf8", "acs", "C.UTF-8", "\u250c", "\u2500", "\u2502", "\u2518", false},
    {"acs_c", "acs", "C", "\u250c", "\u2500", "\u2502", "\u2518", false},
    {"ascii_utf8", "ascii", "C.UTF-8", "+", "-", "|", "+", false},
    {"ascii_c", "ascii", "C", "+", "-", "|", "+", false},
    // A value it does not know leaves the boxes to the locale.
    {"unknown_c", "lines", "C", "\u250c", "\u2500", "\u2502", "\u2518", false},
};

class BoxVariable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxVariable, GivesItsBoxesInTheLocale) {
  const BoxCase& c = GetParam();
  ScratchDirectory directory;
  std::vector<std::string> more;
  if (c.value != nullptr) more.push_back(std::string("DEALER_SUITE_BOXES=") + c.value);
  const bool utf8 = std::string(c.locale) != "C";
  pty::Launch launch;
  launch.path = kBin + "/tavrik";
  launch.utf8 = utf8 || std::string(c.value ? c.value : "") == "unicode";
  launch.environment = environmentFor(c.locale, more);
  PtySession tavrik(launch);
  ASSERT_TRUE(tavrik.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tavrik.screenText();
  expectCell(tavrik, 5, 12, c.corner, 14, 4);
  expectCell(tavrik, 5, 40, c.line, 14, 4);
  expectCell(tavrik, 19, 67, c.bottomRight, 14, 4);
  expectCell(tavrik, 11, 12, c.side, 14, 4);
  expectCell(tavrik, 11, 67, c.side, 14, 4);
  bool high = false;
  for (char byte : tavrik.output()) high = high || static_cast<unsigned char>(byte) > 127;
  EXPECT_EQ(high, c.highBytes);
  tavrik.signal(SIGTERM);
  ASSERT_TRUE(tavrik.waitExit().has_value());
  expectTerminalGivenBack(tavrik);
}

INSTANTIATE_TEST_SUITE_P(Styles, BoxVariable, ::testing::ValuesIn(kBoxes),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace e2e
