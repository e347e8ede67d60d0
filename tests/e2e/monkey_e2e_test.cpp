// The built programs under a storm of random keystrokes: printable characters, ENTER, ESCAPE,
// cursor and function keys in the forms of several terminals, CTRL combinations, characters
// beyond ASCII and pasted runs of 300 characters. No program crashes, reports a sanitizer or
// runtime error, or stops reading keys: after the storm it still answers a key, or it has left
// through its own way out.
//
// The storm comes from a fixed seed, printed with the test; MONKEY_SEED=<n> replays another, and
// MONKEY_SHOW=1 prints the screen at the end of each run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/pty/pty_session.h"

namespace e2e {
namespace {

constexpr int kKeystrokes = 5000;
// Everything sent stays well inside what a pseudo-terminal buffers (about 16 KB), so sending
// never blocks, even if a program stopped reading.
constexpr std::size_t kMostBytes = 12000;
constexpr std::size_t kChunkBytes = 48;
constexpr int kEndDeadlineMs = 1500;
constexpr int kLeavingDeadlineMs = 10000;

std::uint32_t seedFor(std::uint32_t fallback) {
  if (const char* text = std::getenv("MONKEY_SEED"); text != nullptr && *text != '\0') {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  }
  return fallback;
}

// The keystrokes of one storm as the bytes a terminal sends for them. For a program that names
// files by what is typed, the storm types no "/", so that whatever it saves lands in the scratch
// folder it runs in and nowhere else.
class Storm {
 public:
  Storm(std::uint32_t seed, bool withoutSlash) : random_(seed), withoutSlash_(withoutSlash) {}

  std::string bytes() {
    std::string out;
    for (int keystrokes = 0; keystrokes < kKeystrokes && out.size() < kMostBytes;) {
      const std::string key = nextKey(keystrokes);
      if (out.size() + key.size() > kMostBytes) break;
      out += key;
    }
    return out;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <std::size_t N>
  const char* oneOf(const char* const (&choices)[N]) {
    return choices[pick(static_cast<int>(N))];
  }

  std::string printable() {
    for (;;) {
      const char c = static_cast<char>(0x20 + pick(0x7f - 0x20));
      if (c != '/' || !withoutSlash_) return std::string(1, c);
    }
  }

  // CTRL with a letter or symbol, except CTRL+C (the break), ESC (its own kind), and CTRL+\ and
  // CTRL+Z, which a terminal outside raw mode turns into signals.
  std::string control() {
    for (;;) {
      const char c = static_cast<char>(1 + pick(0x1f));
      if (c != 0x03 && c != 0x1b && c != 0x1c && c != 0x1a) return std::string(1, c);
    }
  }

  // A small number and ENTER: an answer most number questions take, so the storm gets past
  // them into the rest of each program.
  std::string plausibleAnswer() {
    std::string answer = std::to_string(1 + pick(pick(2) == 0 ? 12 : 3000));
    return answer + "\r";
  }

  std::string nextKey(int& keystrokes) {
    static const char* const kAnswers[] = {"y", "Y", "n", "N", "s", "S", "p",
                                           "P", "c", "C", "u", "U", " "};
    static const char* const kArrows[] = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
                                          "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD"};
    static const char* const kEditing[] = {"\x1b[H",  "\x1b[F",  "\x1bOH",  "\x1bOF",
                                           "\x1b[1~", "\x1b[4~", "\x1b[7~", "\x1b[8~",
                                           "\x1b[2~", "\x1b[3~", "\x1b[5~", "\x1b[6~"};
    static const char* const kControlMoves[] = {"\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5H", "\x1b[1;5F",
                                                "\x1bOd",    "\x1bOc",    "\x1b[7^",   "\x1b[8^",
                                                "\x1b[1;2A", "\x1b[1;3B"};
    static const char* const kFunctions[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                             "\x1b[15~", "\x1b[17~", "\x1b[21~", "\x1b[23~",
                                             "\x1b[24~", "\x1b[[A",  "\x1b[[E",  "\x1b[11~"};
    static const char* const kWide[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xcc\x81",
                                        "\xc3\x84"};
    ++keystrokes;
    const int roll = pick(100);
    if (roll < 8) return plausibleAnswer();
    if (roll < 25) return printable();
    if (roll < 40) return std::string(1, static_cast<char>('0' + pick(10)));
    if (roll < 50) return oneOf(kAnswers);
    if (roll < 60) return pick(8) == 0 ? "\n" : "\r";
    if (roll < 63) return "\x1b";
    if (roll < 70) return oneOf(kArrows);
    if (roll < 75) return oneOf(kEditing);
    if (roll < 78) return oneOf(kControlMoves);
    if (roll < 82) return oneOf(kFunctions);
    if (roll < 88) return control();
    if (roll < 93) return pick(2) == 0 ? "\x7f" : "\b";
    if (roll < 95) return "\t";
    if (roll < 98 || pick(5) != 0) return oneOf(kWide);
    // A paste of 300 characters, arriving at once.
    std::string paste;
    for (int i = 0; i < 300; ++i) paste += printable();
    keystrokes += 299;
    return paste;
  }

  std::mt19937 random_;
  bool withoutSlash_;
};

// Sends the storm from `at` in small pieces, reading the program's output in between, and
// stops early if the program ends. Returns where the storm stopped.
std::size_t sendStorm(PtySession& session, const std::string& storm, std::size_t at) {
  for (; at < storm.size() && session.running(); at += kChunkBytes) {
    session.send(std::string_view(storm).substr(at, kChunkBytes));
    session.pump(2);
  }
  return std::min(at, storm.size());
}

// Waits until the program has written nothing for a while (bounded).
void waitForQuiet(PtySession& session) {
  std::size_t seen = session.output().size();
  for (int rounds = 0; rounds < 40 && session.running(); ++rounds) {
    session.pump(250);
    if (session.output().size() == seen) return;
    seen = session.output().size();
  }
}

// Keys that move every question of the programs: a digit for a typed line, ENTER for a pause, a
// letter for a Y/N or screen-or-printer question, the space bar for the banner. True when one of
// them changed the screen or ended the program.
bool answersAKey(PtySession& session) {
  for (const char* key : {"7", "\r", "n", "s", " ", "\r"}) {
    const std::string before = session.screenText();
    const int row = session.cursorRow();
    const int column = session.cursorColumn();
    session.send(key);
    if (session.waitUntil(
            [&] {
              return !session.running() || session.screenText() != before ||
                     session.cursorRow() != row || session.cursorColumn() != column;
            },
            2000)) {
      return true;
    }
  }
  return false;
}

struct MonkeyCase {
  std::size_t program;  // index into suitePrograms()
  std::uint32_t seed;
};

constexpr int kMostRuns = 8;

// After (part of) a storm: the program still answers a key or has ended through its own way
// out; then it ends on SIGTERM, in both cases without a runtime report and giving the terminal
// back. A program that has left its screen is on its way out (a sanitizer build may take a
// while to end) and is left to end by itself.
void checkAfterStorm(PtySession& session, const BuiltProgram& program) {
  auto inProgram = [&] { return session.running() && session.altScreen(); };
  if (inProgram()) {
    EXPECT_TRUE(answersAKey(session)) << program.name << " no longer answers keys:\n"
                                      << session.screenText();
  }
  if (inProgram()) {
    session.signal(SIGTERM);
    const std::optional<int> status = session.waitExit(kEndDeadlineMs);
    ASSERT_TRUE(status.has_value()) << program.name << " ignores SIGTERM after the storm";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  } else {
    const std::optional<int> status = session.waitExit(kLeavingDeadlineMs);
    ASSERT_TRUE(status.has_value()) << program.name << " left its screen but does not end";
    ASSERT_TRUE(WIFEXITED(*status))
        << program.name << " ended by signal " << WTERMSIG(*status) << "\n"
        << session.screenText();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << session.screenText();
  }
  EXPECT_FALSE(showsRuntimeReport(session.output())) << session.screenText();
  expectTerminalGivenBack(session);
}

void PrintTo(const MonkeyCase& c, std::ostream* out) {
  *out << suitePrograms()[c.program].name << " seed " << c.seed;
}

class KeyStorm : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(KeyStorm, NeitherCrashesNorHangs) {
  const BuiltProgram& program = suitePrograms()[GetParam().program];
  if (!isBuilt(program)) GTEST_SKIP() << program.path << " is not built";
  const std::uint32_t seed = seedFor(GetParam().seed);
  std::cout << "[ monkey   ] " << program.name << " seed " << seed
            << " (replay with MONKEY_SEED=" << seed << ")\n";
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));

  ScratchDirectory scratch;
  const std::string storm = Storm(seed, program.namesFiles).bytes();
  // A storm that finds the way out starts the program again and goes on with the rest.
  std::size_t at = 0;
  for (int run = 1; at < storm.size() && run <= kMostRuns && !HasFatalFailure(); ++run) {
    const std::size_t from = at;
    PtySession session(program.path, 25, 80);
    passBanner(session, program);
    at = sendStorm(session, storm, at);
    waitForQuiet(session);
    std::cout << "[ monkey   ] run " << run << ": keys from byte " << from << " to " << at << " of "
              << storm.size() << (session.running() ? ", still running\n" : ", ended by itself\n");
    if (std::getenv("MONKEY_SHOW")) std::cout << session.screenText() << "\n";
    checkAfterStorm(session, program);
  }
}

const MonkeyCase kCases[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
INSTANTIATE_TEST_SUITE_P(Programs, KeyStorm, ::testing::ValuesIn(kCases), [](const auto& instance) {
  return suitePrograms()[instance.param.program].name + "_seed" +
         std::to_string(instance.param.seed);
});

}  // namespace
}  // namespace e2e
