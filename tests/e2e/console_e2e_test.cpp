// The console on a real pseudo-terminal: the fixture program console_demo typed at as a user's
// terminal sends keys, its screen read back through a terminal emulator.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vterm.h>

#include <csignal>
#include <memory>
#include <string>

#include "console/internal/tty/terminfo.h"
#include "tests/e2e/e2e_support.h"
#include "tests/pty/pty_session.h"
#include "tests/support/case_printing.h"
#include "tests/support/emulated_terminal.h"

using namespace test_support;

#ifndef CONSOLE_DEMO_PATH
#error "CONSOLE_DEMO_PATH names the console_demo fixture program"
#endif

namespace e2e {
namespace {

using test_support::PrintTo;

const std::string kDemo = CONSOLE_DEMO_PATH;

// Each test gets its own freshly started program. The default 25 rows by 80 columns is the size at
// which the demo shows its screen at once: a row fewer brings up the notice to enlarge the
// terminal, and more leaves a border around the screen.
std::unique_ptr<PtySession> startDemo(int rows = 25, int columns = 80,
                                      const std::string& term = "xterm-256color") {
  return std::make_unique<PtySession>(kDemo, rows, columns, std::vector<std::string>{}, term);
}

// The banner up to its last line, then the space bar.
void passBanner(PtySession& demo) {
  // A failed ASSERT in this helper returns from the helper alone, so the calling test goes on and
  // fails again at its own next wait.
  ASSERT_TRUE(demo.waitForTextAt(22, 27, "Press SpaceBar to continue")) << demo.screenText();
  demo.send(" ");
  // The question must be on the screen before a test types its answer or sends a signal, or the
  // test would act on the banner. The question is 11 characters long from column 5, so the answer
  // starts in column 16.
  ASSERT_TRUE(demo.waitForTextAt(5, 5, "Your name: ")) << demo.screenText();
}

TEST(ConsoleOnATerminal, BannerInItsColours) {
  auto demo = startDemo();
  ASSERT_TRUE(demo->waitForTextAt(22, 27, "Press SpaceBar to continue")) << demo->screenText();
  EXPECT_TRUE(demo->altScreen());
  // The frame's left edge is in column 12, then 21 blanks, the title in columns 34 to 45, 21
  // blanks more and the right edge in column 67. The cell checks below use the same columns.
  EXPECT_EQ(demo->rowText(11), std::string(11, ' ') + "\u2551" + std::string(21, ' ') +
                                   "CONSOLE DEMO" + std::string(21, ' ') + "\u2551");
  expectCell(*demo, 5, 12, "\u2554", 14, 4);
  expectCell(*demo, 5, 67, "\u2557", 14, 4);
  expectCell(*demo, 19, 12, "\u255a", 14, 4);
  expectCell(*demo, 11, 34, "C", 14, 4);
  expectCell(*demo, 22, 27, "P", 14, 4);
  // The opposite corners of the screen lie outside the frame: their blanks must have the banner's
  // background as well.
  expectCell(*demo, 1, 1, " ", 14, 4);
  expectCell(*demo, 25, 80, " ", 14, 4);
  EXPECT_FALSE(demo->cursorVisible());
}

TEST(ConsoleOnATerminal, BannerIgnoresOtherKeys) {
  auto demo = startDemo();
  ASSERT_TRUE(demo->waitForTextAt(22, 27, "Press SpaceBar to continue"));
  demo->send("x\r\x1b[A");
  // Keys that are ignored change nothing that could be waited for, so a fixed time passes before
  // the first question is looked for and not found.
  demo->pump(200);
  EXPECT_EQ(demo->rowText(5).find("Your name"), std::string::npos);
  demo->send(" ");
  EXPECT_TRUE(demo->waitForTextAt(5, 5, "Your name: ")) << demo->screenText();
}

// How one terminal sends the editing keys the test uses.
struct TerminalForms {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // The TERM the program is started with; the key forms below are those that go with it.
  const char* term;
  const char* left;
  const char* end;
  const char* ctrlLeft;
  const char* ctrlRight;
  const char* ctrlEnd;
};

class EditingKeys : public ::testing::TestWithParam<TerminalForms> {};

TEST_P(EditingKeys, AnswersEditedAndShownInColour) {
  const TerminalForms& forms = GetParam();
  auto demo = startDemo(25, 80, forms.term);
  passBanner(*demo);
  expectCell(*demo, 2, 30, "C", 14, 1);
  expectCell(*demo, 5, 5, "Y", 7, 1);
  EXPECT_TRUE(demo->cursorVisible());
  EXPECT_EQ(demo->cursorRow(), 5);
  // The question starts in column 5 and is 11 characters long: 5 + 11 = 16, an empty answer's
  // first column.
  EXPECT_EQ(demo->cursorColumn(), 16);

  // "Smyth" -> "Smith" -> "Smith Jones" -> back over both words -> "Smith Brown".
  std::string left = forms.left;
  // Three LEFTs from the end of "Smyth" put the cursor on the "y", which "i" overwrites. After END
  // and " Jones", two CTRL+LEFTs go back to the "J" and then the "S", and CTRL+RIGHT goes forward
  // to the "J" again, where "Brown" takes the place of "Jones".
  demo->send(std::string("Smyth") + left + left + left + "i" + forms.end + " Jones" +
             forms.ctrlLeft + forms.ctrlLeft + forms.ctrlRight + forms.ctrlEnd + "Brown");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: Smith Brown")) << demo->screenText();
  // The whole row is compared, so that a letter left over after the answer fails the test.
  // Trailing blanks are not part of the row's text.
  EXPECT_EQ(demo->rowText(5), "    Your name: Smith Brown");
  demo->send("\r");
  ASSERT_TRUE(demo->waitForTextAt(7, 5, "A number: ")) << demo->screenText();

  // A lone ESC erases the line; the cursor keys in the SS3 form move as well.
  demo->send("77");
  // ESC is sent only once the digits are shown, and the next keys only once the row is erased.
  // Bytes sent right behind an ESC could be read with it as one key's sequence.
  ASSERT_TRUE(demo->waitForTextAt(7, 5, "A number: 77"));
  demo->send("\x1b");
  ASSERT_TRUE(demo->waitUntil([&] { return demo->rowText(7) == "    A number:"; }))
      << demo->rowText(7);
  // LEFT puts the cursor on the "3", and "2" overwrites it, so the number is 42.
  demo->send("43\x1bOD\x32\r");  // 4, 3, LEFT, 2, ENTER
  // Two blanks stand before the number whatever its length: the tests that answer 7 expect them
  // too.
  ASSERT_TRUE(demo->waitForTextAt(10, 5, "Thank you, Smith Brown. Your number was  42."))
      << demo->screenText();
  expectCell(*demo, 10, 5, "T", 15, 4);
  // The line is 44 characters long from column 5, so its full stop is in column 48: the colour
  // holds from the first character to the last.
  expectCell(*demo, 10, 48, ".", 15, 4);
  expectCell(*demo, 12, 5, "P", 7, 1);
  // The question already answered keeps its own colours after the line in 15 on 4 has been
  // written: its answer starts in column 5 + 10 = 15.
  expectCell(*demo, 7, 15, "4", 7, 1);

  demo->send("\r");
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(*demo);
}

// The values follow the order of the fields: name, TERM, LEFT, END, CTRL+LEFT, CTRL+RIGHT,
// CTRL+END. The first two rows differ in how LEFT and END are sent, the last in its CTRL forms
// too.
const TerminalForms kForms[] = {
    {"xterm", "xterm-256color", "\x1b[D", "\x1b[F", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F"},
    {"xterm_application_mode", "xterm", "\x1bOD", "\x1bOF", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F"},
    {"tmux", "screen-256color", "\x1bOD", "\x1b[4~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F"},
    {"rxvt", "rxvt-unicode", "\x1b[D", "\x1b[8~", "\x1bOd", "\x1bOc", "\x1b[8^"},
};
// The generator names each test after its row, such as
// Terminals/EditingKeys.AnswersEditedAndShownInColour/rxvt, so that one terminal can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Terminals, EditingKeys, ::testing::ValuesIn(kForms),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ConsoleOnATerminal, EchoOfATypedCharacterCostsAFewBytes) {
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("a");
  ASSERT_TRUE(demo->waitForTextAt(5, 16, "a"));
  // Whatever still follows the first character is read before the size is taken, or it would be
  // counted as the cost of the second.
  demo->pump(100);
  std::size_t before = demo->output().size();
  demo->send("b");
  ASSERT_TRUE(demo->waitForTextAt(5, 16, "ab"));
  // Bytes sent after the character itself are to be counted too, so the output is read a while
  // longer.
  demo->pump(100);
  EXPECT_LE(demo->output().size() - before, 4U);
  // The echo is the bare letter: no colour is set again and no cursor moved.
  EXPECT_EQ(demo->output().substr(before), "b");
}

TEST(ConsoleOnATerminal, CursorIsAnUnderlineWhenOverwritingAndABlockForInsert) {
  auto demo = startDemo();
  passBanner(*demo);
  EXPECT_TRUE(demo->cursorVisible());
  EXPECT_EQ(demo->cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  // LEFT puts the cursor on the "c", so in insert mode the "b" goes in before it; overwriting
  // would give "ab".
  demo->send("ac\x1b[D\x1b[2~");  // a, c, LEFT, INSERT
  ASSERT_TRUE(demo->waitUntil([&] { return demo->cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  demo->send("b");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc")) << demo->screenText();
  demo->send("\x1b[D");  // a movement key ends insert mode
  EXPECT_TRUE(
      demo->waitUntil([&] { return demo->cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
  // The answer starts in column 16, so the "b" is in 17 and the "c" in 18, where the cursor stood
  // before LEFT.
  EXPECT_EQ(demo->cursorColumn(), 17);  // on the "b" just inserted
}

TEST(ConsoleOnATerminal, UnknownSequencesBeepAndTypeNothing) {
  auto demo = startDemo();
  passBanner(*demo);
  // Four sequences the demo has no use for, then a plain letter. The "q" alone in the answer shows
  // that each sequence was taken whole, with none of its bytes typed, and that reading went on
  // after them.
  demo->send("\x1b[A\x1b[1;6D\x1b[200~\x1b[99~q");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: q")) << demo->screenText();
  EXPECT_EQ(demo->rowText(5), "    Your name: q");
  // At least one beep for each of the four sequences.
  EXPECT_TRUE(demo->waitUntil([&] { return demo->bells() >= 4; })) << demo->bells();
}

TEST(ConsoleOnATerminal, CtrlCBreaksAndGivesTheTerminalBack) {
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("abc");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc"));
  demo->send("\x03");
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  // Only a failure status is asked for here, not a certain number.
  EXPECT_NE(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(*demo);
  // The farewell stands on the main screen, after the program has left its own.
  EXPECT_NE(demo->screenText().find("*Break*"), std::string::npos) << demo->screenText();
  // The escape sequence is the one that leaves the alternate screen. rfind gives npos, the
  // greatest value, for text that is not there, so this comparison of places needs the check above
  // that the farewell was shown.
  EXPECT_GT(demo->output().rfind("*Break*"), demo->output().rfind("\x1b[?1049l"));
}

struct SignalCase {
  const char* name;
  int signo;
  // The exit status expected of a signal that ends the program. The tests of passed-over and crash
  // signals do not read it, and their tables hold 0.
  int status;
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, EndsCleanlyWithItsStatus) {
  auto demo = startDemo();
  passBanner(*demo);
  // A half-typed answer: the signal comes while the program is waiting for a key in the middle of
  // a question.
  demo->send("abc");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc"));
  demo->signal(GetParam().signo);
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  // The program must end by exiting, not die of the signal: with WIFSIGNALED there would be no
  // status to compare.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), GetParam().status);
  expectTerminalGivenBack(*demo);
}

// Each status is 128 plus the signal's number, as a shell reports it: SIGTERM is 15, so 143;
// real-time signal 34 gives 162. The numbers are those of Linux on common processors such as
// x86-64.
const SignalCase kEndingSignals[] = {
    {"SIGTERM", SIGTERM, 143},     {"SIGHUP", SIGHUP, 129},   {"SIGINT", SIGINT, 130},
    {"SIGUSR1", SIGUSR1, 138},     {"SIGUSR2", SIGUSR2, 140}, {"SIGALRM", SIGALRM, 142},
    {"SIGVTALRM", SIGVTALRM, 154}, {"SIGPROF", SIGPROF, 155}, {"SIGXCPU", SIGXCPU, 152},
    {"SIGPWR", SIGPWR, 158},       {"SIGSYS", SIGSYS, 159},   {"SIGTRAP", SIGTRAP, 133},
    {"SIGSTKFLT", SIGSTKFLT, 144}, {"SIGIO", SIGIO, 157},     {"SIGRTMIN", 34, 162},
    {"SIGRTMAX", 64, 192},
};
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& instance) { return std::string(instance.param.name); });

// SIGXFSZ and SIGPIPE, which a write past a file-size limit or into a pipe without a reader
// raises, end nothing: the program goes on where it was, and ends as usual.
class PassedOverSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PassedOverSignal, LeavesTheProgramRunningAsItWas) {
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("abc");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc"));
  demo->signal(GetParam().signo);
  // The new letter must join the three typed before the signal, so neither the answer nor the
  // cursor's place was lost.
  demo->send("d");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abcd")) << demo->screenText();
  EXPECT_TRUE(demo->running());
  EXPECT_TRUE(demo->altScreen());
  // The program is still ended by SIGTERM, with 128 + 15 = 143, so passing over one signal has not
  // cost it the handling of others.
  demo->signal(SIGTERM);
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 143);
  expectTerminalGivenBack(*demo);
}

const SignalCase kPassedOverSignals[] = {
    {"SIGXFSZ", SIGXFSZ, 0},
    {"SIGPIPE", SIGPIPE, 0},
};
INSTANTIATE_TEST_SUITE_P(Signals, PassedOverSignal, ::testing::ValuesIn(kPassedOverSignals),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ConsoleOnATerminal, SigtermDuringTheBannerEndsCleanly) {
  auto demo = startDemo();
  // Waits only for the frame's top left corner, not for the last line as passBanner does, so the
  // signal may come while the banner is still being drawn.
  ASSERT_TRUE(demo->waitForText("\u2554"));
  demo->signal(SIGTERM);
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 143);
  expectTerminalGivenBack(*demo);
}

class CrashSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CrashSignal, GivesTheTerminalBackAndDiesOfIt) {
  // Both the soft and the hard limit become 0. This must come before the start, since the program
  // inherits the limits it is started with; the test's own process keeps them afterwards.
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // inherited by the program: no core file left behind
  auto demo = startDemo();
  passBanner(*demo);
  demo->signal(GetParam().signo);
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  // Here the program must die of the signal itself, so that whoever started it sees the crash, and
  // yet have given the terminal back first.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), GetParam().signo);
  expectTerminalGivenBack(*demo);
}

const SignalCase kCrashSignals[] = {
    {"SIGSEGV", SIGSEGV, 0}, {"SIGABRT", SIGABRT, 0}, {"SIGBUS", SIGBUS, 0},
    {"SIGFPE", SIGFPE, 0},   {"SIGILL", SIGILL, 0},
};
INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal, ::testing::ValuesIn(kCrashSignals),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ConsoleOnATerminal, ExceptionGivesTheTerminalBackThenOneLineAndStatus70) {
  auto demo = startDemo();
  passBanner(*demo);
  // This answer to the first question makes the demo throw, so the exception comes while the
  // program holds the terminal.
  demo->send("!throw\r");
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 70);
  expectTerminalGivenBack(*demo);
  const std::string message = "tavrik: internal error: the demo failed on purpose";
  EXPECT_NE(demo->screenText().find(message), std::string::npos) << demo->screenText();
  // The message must come after the alternate screen is left, or it would vanish with that screen.
  // As with the farewell of CTRL+C, the find above makes sure that the message is there at all.
  EXPECT_GT(demo->output().rfind(message), demo->output().rfind("\x1b[?1049l"));
}

TEST(ConsoleOnATerminal, TerminateGivesTheTerminalBack) {
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("!terminate\r");
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFSIGNALED(*status));
  // std::terminate ends in abort, so the program dies of SIGABRT and has no exit status.
  EXPECT_EQ(WTERMSIG(*status), SIGABRT);
  expectTerminalGivenBack(*demo);
}

TEST(ConsoleOnATerminal, HangUpEndsTheProgram) {
  auto demo = startDemo();
  passBanner(*demo);
  // Closing the master side is what a lost connection does to a terminal. The terminal's modes and
  // screen cannot be checked after that, so only the status is: 128 + 1, the same as for SIGHUP.
  demo->closeMaster();
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 129);
}

TEST(ConsoleOnATerminal, StopAndContinueGiveBackAndRedraw) {
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("abc");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc"));
  demo->signal(SIGTSTP);
  ASSERT_TRUE(demo->waitUntil([&] { return !demo->altScreen(); }));
  // The screen's state comes from the bytes sent and the modes from the terminal device, so each
  // has a wait of its own. ICANON set again means that a shell would get its line editing back
  // while the program is stopped.
  ASSERT_TRUE(demo->waitUntil([&] {
    std::optional<termios> modes = demo->modes();
    return modes && (modes->c_lflag & ICANON) != 0;
  }));
  demo->signal(SIGCONT);
  ASSERT_TRUE(demo->waitUntil([&] { return demo->altScreen(); }));
  // The redraw must bring back the half-typed answer; the "d" and ENTER that follow show that keys
  // are read one by one again.
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: abc")) << demo->screenText();
  demo->send("d\r");
  ASSERT_TRUE(demo->waitForTextAt(7, 5, "A number: ")) << demo->screenText();
  demo->signal(SIGTERM);
  ASSERT_TRUE(demo->waitExit().has_value());
  expectTerminalGivenBack(*demo);
}

TEST(ConsoleOnATerminal, SmallTerminalShowsANoticeAndCarriesOnWhenEnlarged) {
  // One row too few is enough for the notice.
  auto demo = startDemo(24, 80);
  ASSERT_TRUE(demo->waitForText("Please enlarge this terminal")) << demo->screenText();
  EXPECT_NE(demo->screenText().find("to 80 columns by 25 rows."), std::string::npos);
  // Asks the terminal to resize itself to 25 rows by 80 columns. The terminal here does not
  // follow, so the notice stays until the test resizes it.
  EXPECT_NE(demo->output().find("\x1b[8;25;80t"), std::string::npos);
  demo->send(" ");  // typed while the notice shows: kept for the banner
  demo->pump(100);
  EXPECT_NE(demo->screenText().find("Please enlarge"), std::string::npos);
  demo->resize(25, 80);
  // The space typed during the notice has already passed the banner, so the first question comes
  // without another key.
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: ")) << demo->screenText();
  EXPECT_EQ(demo->screenText().find("Please enlarge"), std::string::npos);
  expectCell(*demo, 2, 30, "C", 14, 1);
  // Both answers are sent at once: what is typed ahead for the second question must be kept while
  // the first is finished.
  demo->send("Ann\r7\r");
  ASSERT_TRUE(demo->waitForTextAt(10, 5, "Thank you, Ann. Your number was  7."))
      << demo->screenText();
  demo->send("\r");
  std::optional<int> status = demo->waitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  expectTerminalGivenBack(*demo);
}

// How the give-back is reached: the normal end, CTRL+C, or CTRL+C after a start in a terminal
// too small for the screen (its notice shown).
enum class WayOut { NormalEnd, Break, SmallStartBreak };

struct GiveBackCase {
  const char* name;
  const char* term;
  WayOut wayOut;
};

// Found by googletest through the argument's type: a failure then shows the case's name rather
// than its bytes.
void PrintTo(const GiveBackCase& c, std::ostream* os) { *os << c.name; }

// Every way out on each entry: the cursor shown again, no Se where the program set no shape,
// the window's old size asked back where it was asked to grow and no window operation elsewhere;
// and everything the program sent is what the entry has.
class GiveBackOnAnEntry : public ::testing::TestWithParam<GiveBackCase> {};

TEST_P(GiveBackOnAnEntry, ShowsTheCursorInItsShapeAndTheOldSize) {
  const GiveBackCase& c = GetParam();
  const bool small = c.wayOut == WayOut::SmallStartBreak;
  // The small start falls short in both directions, and 24 by 70 differs from the 25 by 80 asked
  // for, so the request for the old size can be told from the request to grow.
  auto demo = startDemo(small ? 24 : 25, small ? 70 : 80, c.term);
  if (small) {
    ASSERT_TRUE(demo->waitForText("Please enlarge this terminal")) << demo->screenText();
    demo->send("\x03");
  } else {
    passBanner(*demo);
    if (c.wayOut == WayOut::Break) {
      demo->send("\x03");
    } else {
      demo->send("Ann\r7\r");
      ASSERT_TRUE(demo->waitForTextAt(10, 5, "Thank you, Ann.")) << demo->screenText();
      demo->send("\r");
    }
  }
  ASSERT_TRUE(demo->waitExit().has_value());
  // The last bytes the program sent before it ended may still be unread.
  demo->pump(50);
  EXPECT_TRUE(demo->cursorVisible());
  const std::optional<termios> modes = demo->modes();
  ASSERT_TRUE(modes.has_value());
  // The local modes, among them echo and line editing, must be just what they were before the
  // start.
  EXPECT_EQ(modes->c_lflag, demo->initialModes().c_lflag);
  const std::string& out = demo->output();
  // Of the entries tested, only those whose names begin with "xterm" may be sent window
  // operations.
  const bool windowOperations = std::string(c.term).starts_with("xterm");
  if (small && windowOperations) {
    const std::size_t grown = out.find("\x1b[8;25;80t");
    ASSERT_NE(grown, std::string::npos);
    // The search starts at the request to grow, since the old size must be asked back after it.
    EXPECT_NE(out.find("\x1b[8;24;70t", grown), std::string::npos) << "the old size asked back";
  } else {
    // This holds for an xterm of full size too: a window that was not asked to grow has no size to
    // be given back.
    EXPECT_EQ(out.find("\x1b[8;"), std::string::npos) << "a window operation";
  }
  // No shape set before the notice ended the program: none given back.
  if (small) {
    // A request for a cursor shape ends in a blank and "q".
    EXPECT_EQ(out.find(" q"), std::string::npos) << "a cursor shape";
  }
  if (windowOperations) return;
  std::string sent = out;
  // The switches to and from the alternate screen are taken out before the check, so an entry
  // without them does not fail on these two.
  for (const std::string& screen : {std::string("\x1b[?1049h"), std::string("\x1b[?1049l")}) {
    for (std::size_t at = sent.find(screen); at != std::string::npos; at = sent.find(screen))
      sent.erase(at, screen.size());
  }
  // An empty result means that nothing was sent which the entry lacks.
  EXPECT_EQ(test_support::unpermittedSequence(
                sent, console::internal::lookUpCapabilities(
                          std::string(c.term).empty() ? "no-such-terminal-anywhere" : c.term)),
            "");
}

const GiveBackCase kGiveBacks[] = {
    {"vt100_end", "vt100", WayOut::NormalEnd},
    {"vt100_break", "vt100", WayOut::Break},
    {"vt100_small", "vt100", WayOut::SmallStartBreak},
    {"vt220_end", "vt220", WayOut::NormalEnd},
    {"vt220_small", "vt220", WayOut::SmallStartBreak},
    {"linux_break", "linux", WayOut::Break},
    {"linux_small", "linux", WayOut::SmallStartBreak},
    {"screen_end", "screen", WayOut::NormalEnd},
    {"screen_small", "screen", WayOut::SmallStartBreak},
    {"no_entry_break", "no-such-terminal-anywhere", WayOut::Break},
    {"no_entry_small", "no-such-terminal-anywhere", WayOut::SmallStartBreak},
    {"xterm_small", "xterm-256color", WayOut::SmallStartBreak},
    {"xterm_end", "xterm-256color", WayOut::NormalEnd},
};
INSTANTIATE_TEST_SUITE_P(Entries, GiveBackOnAnEntry, ::testing::ValuesIn(kGiveBacks),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ConsoleOnATerminal, ShrinkingBelowTheScreenAndBackRedraws) {
  auto demo = startDemo();
  passBanner(*demo);
  demo->send("Bo");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: Bo"));
  demo->resize(20, 70);
  ASSERT_TRUE(demo->waitForText("Please enlarge this terminal")) << demo->screenText();
  // The "b" is typed while the notice shows and must not be lost: once the window has grown again
  // it joins "Bo" to give "Bob".
  demo->send("b");
  demo->resize(25, 80);
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: Bob")) << demo->screenText();
  expectCell(*demo, 5, 5, "Y", 7, 1);
}

TEST(ConsoleOnATerminal, LargerTerminalShowsTheBorderColourAroundTheScreen) {
  auto demo = startDemo(30, 100);
  ASSERT_TRUE(demo->waitForTextAt(22, 27, "Press SpaceBar to continue")) << demo->screenText();
  // The screen keeps to the top left 25 rows and 80 columns. Column 81 is the first of the border
  // at its right and row 26 the first below it; both far corners are checked as well.
  EXPECT_EQ(demo->cell(1, 81).background, 4);
  EXPECT_EQ(demo->cell(25, 100).background, 4);
  EXPECT_EQ(demo->cell(26, 1).background, 4);
  EXPECT_EQ(demo->cell(30, 100).background, 4);
  expectCell(*demo, 5, 12, "\u2554", 14, 4);
  demo->send(" ");
  ASSERT_TRUE(demo->waitForTextAt(5, 5, "Your name: ")) << demo->screenText();
  // The demo's own screen has a blue border.
  EXPECT_TRUE(demo->waitUntil([&] { return demo->cell(1, 81).background == 1; }));
  EXPECT_EQ(demo->cell(25, 100).background, 1);
  EXPECT_EQ(demo->cell(30, 1).background, 1);
  EXPECT_EQ(demo->cell(30, 100).background, 1);
  expectCell(*demo, 2, 30, "C", 14, 1);
}

TEST(ConsoleOnATerminal, WithoutATerminalOneLineOnStderrAndStatusOne) {
  DetachedRun run = runWithoutTerminal(kDemo);
  ASSERT_TRUE(run.status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*run.status));
  EXPECT_EQ(WEXITSTATUS(*run.status), 1);
  // The complaint goes to standard error alone, so output sent to a file or a pipe stays empty.
  EXPECT_EQ(run.out, "");
  // Must stop the test on an empty text: there the size less one wraps round to npos, which is
  // also what find gives, and the next check would pass.
  ASSERT_FALSE(run.err.empty());
  // The first line end is also the last character, so there is exactly one line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace e2e
