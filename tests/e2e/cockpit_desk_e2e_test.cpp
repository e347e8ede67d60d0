// Kelbrit at a desk in the browser: a test user whose login shell is the example desk login
// shell logs in to Cockpit's web service (on 127.0.0.1 only) in headless Chromium, types a short
// deal into Cockpit's terminal page with real key events and prints it (tests/e2e/cockpit_desk.py
// drives the browser). What xterm.js shows must be, cell for cell, what the same deal shows in a
// pseudo-terminal here, and the spool file the same bytes. The browser's screenshots are kept in
// the build folder (cockpit-desk/).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/short_deal.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif
#ifndef SUITE_SOURCE_DIR
#error "SUITE_SOURCE_DIR names the source tree"
#endif
#ifndef COCKPIT_DESK_ARTEFACTS
#error "COCKPIT_DESK_ARTEFACTS names the folder the browser's screens are kept in"
#endif

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kCockpitWs = "/usr/lib/cockpit/cockpit-ws";
const std::string kCockpitSession = "/usr/lib/cockpit/cockpit-session";
const std::string kTerminalPage = "/usr/share/cockpit/systemd/terminal.html";
const std::string kChromium = "/usr/bin/chromium";
const std::string kPython = "/usr/bin/python3";
const int kRows = 25;
const int kColumns = 80;

// One step of a desk's session: keys typed one at a time, then `text` awaited at `row` and
// `column`, or, on the row 0, the program's end; a named step's screen is compared.
struct DeskStep {
  std::string name;
  std::string keys;
  int row;
  int column;
  std::string text;
};

// A screen, row by row from the top left.
using Screen = std::vector<ScreenCell>;

// Kelbrit from its banner through the short deal, printed once on printer 1, to its end.
std::vector<DeskStep> kelbritDeskSteps() {
  const std::string closingLine = "Do you want a printed analysis Y/N";
  std::vector<DeskStep> steps{{"banner", "", 22, 27, "Press SpaceBar to continue"},
                              {"first-question", " ", 5, 28, "Model year: "}};
  for (const DealAnswer& step : shortDealAnswers(closingLine))
    steps.push_back({"", step.typed + "\r", step.row, step.column, step.next});
  steps.back().name = "summary";
  const std::vector<DeskStep> printing{
      {"", "y", 12, 25, "Use Printer Number [ 1 - 4 ]:"},
      {"", "1\r", 12, 25, "Turn on printer and press ENTER"},
      {"", "\r", 12, 29, "   Another Copy   Y/N: "},
      {"", "n", 12, 29, " Another Analysis Y/N: "},
      {"exit", "n", 0, 0, ""},
  };
  steps.insert(steps.end(), printing.begin(), printing.end());
  return steps;
}

std::string hex(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::string unhex(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

void writeSteps(const fs::path& path, const std::vector<DeskStep>& steps) {
  std::ofstream file(path);
  for (const DeskStep& step : steps) {
    file << (step.name.empty() ? "-" : step.name) << '\t' << step.row << '\t' << step.column << '\t'
         << hex(step.keys) << '\t' << hex(step.text) << '\n';
  }
}

Screen screenOf(const PtySession& session) {
  Screen screen;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) screen.push_back(session.cell(row, column));
  return screen;
}

// A screen the browser wrote (cockpit_desk.py's .cells file); empty when there is none.
Screen readCells(const fs::path& path) {
  Screen screen;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    int row = 0;
    int column = 0;
    ScreenCell cell;
    std::string text;
    fields >> row >> column >> cell.foreground >> cell.background;
    if (fields >> text) cell.text = unhex(text);
    screen.push_back(cell);
  }
  return screen;
}

std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The steps played in a pseudo-terminal; the screens of the named steps.
std::map<std::string, Screen> playInPty(PtySession& session, const std::vector<DeskStep>& steps) {
  std::map<std::string, Screen> screens;
  for (const DeskStep& step : steps) {
    for (char key : step.keys) session.send(std::string(1, key));
    if (step.row == 0) {
      EXPECT_TRUE(session.waitExit().has_value()) << session.screenText();
    } else {
      EXPECT_TRUE(session.waitForTextAt(step.row, step.column, step.text)) << step.text << "\n"
                                                                           << session.screenText();
    }
    if (::testing::Test::HasFailure()) break;
    if (!step.name.empty()) screens[step.name] = screenOf(session);
  }
  return screens;
}

// Cockpit's terminal page writes "disconnected" in red where the cursor stood when the session
// ended, then a line end: the screen a desk in the browser shows once its program has ended.
Screen withSessionEndNote(Screen screen, int cursorRow, int cursorColumn) {
  const std::string note = "disconnected";
  for (std::size_t i = 0; i < note.size(); ++i) {
    const int column = cursorColumn + static_cast<int>(i);
    if (column > kColumns) break;
    ScreenCell& cell = screen[static_cast<std::size_t>((cursorRow - 1) * kColumns + column - 1)];
    cell = ScreenCell{std::string(1, note[i]), 4, -1};
  }
  return screen;
}

std::string describe(const ScreenCell& cell) {
  return "\"" + cell.text + "\" " + std::to_string(cell.foreground) + "/" +
         std::to_string(cell.background);
}

// Whether a cell's foreground colour shows: not on a blank. An erased cell keeps only the
// background colour in xterm.js and both in libvterm, and looks the same in both.
bool showsForeground(const ScreenCell& cell) { return cell.text != " " && !cell.text.empty(); }

// The cells where the two screens differ, each as "row,column: expected | seen".
std::vector<std::string> differences(const Screen& expected, const Screen& seen) {
  std::vector<std::string> out;
  if (seen.size() != expected.size()) {
    out.push_back("the browser's screen has " + std::to_string(seen.size()) + " cells, not " +
                  std::to_string(expected.size()));
    return out;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ScreenCell& a = expected[i];
    const ScreenCell& b = seen[i];
    if (a.text != b.text || a.background != b.background ||
        (showsForeground(a) && a.foreground != b.foreground)) {
      out.push_back(std::to_string(i / kColumns + 1) + "," + std::to_string(i % kColumns + 1) +
                    ": " + describe(a) + " | " + describe(b));
    }
  }
  return out;
}

bool present(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0 || ::access(path.c_str(), R_OK) == 0;
}

// A shell word: `text` in single quotes.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The test user's login shell: the example desk login shell, in the environment the
// pseudo-terminal's programs get here, starting `program`.
void writeLoginShell(const fs::path& path, const fs::path& deskShell, const fs::path& program,
                     const fs::path& home) {
  std::vector<std::string> environment = pty::programEnvironment("xterm-256color", home, {});
  environment.push_back("DESK_PROGRAM=" + program.string());
  std::ofstream file(path);
  file << "#!/bin/sh\nexec /usr/bin/env -i";
  for (const std::string& setting : environment) file << ' ' << quoted(setting);
  file << " /bin/sh " << quoted(deskShell) << " \"$@\"\n";
  file.close();
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

TEST(DeskInTheBrowser, KelbritInCockpitsTerminalShowsAndPrintsWhatAPtyDoes) {
  for (const std::string& needed :
       {kCockpitWs, kCockpitSession, kTerminalPage, kChromium, kPython}) {
    if (!present(needed)) GTEST_SKIP() << needed << " is not installed (packages.txt: test)";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "a test user is created and removed: needs root";

  ScratchDirectory scratch;
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(scratch.path(), readable);
  // The test user runs copies: the build folder may be in a home it cannot enter.
  const fs::path program = scratch.path() / "kelbrit";
  const fs::path deskShell = scratch.path() / "desk-login-shell";
  fs::copy_file(std::string(SUITE_BIN_DIR) + "/kelbrit", program);
  fs::copy_file(std::string(SUITE_SOURCE_DIR) + "/examples/desk-login-shell", deskShell);
  fs::permissions(program, readable);
  fs::permissions(deskShell, readable);
  const fs::path desk = scratch.path() / "desk";  // the test user's home and working folder
  const fs::path ptyDesk = scratch.path() / "pty";
  fs::create_directory(desk);
  fs::create_directory(ptyDesk);
  writeLoginShell(scratch.path() / "login-shell", deskShell, program, desk);

  const std::vector<DeskStep> steps = kelbritDeskSteps();
  writeSteps(scratch.path() / "steps", steps);
  const fs::path artefacts = COCKPIT_DESK_ARTEFACTS;
  fs::remove_all(artefacts);
  fs::create_directories(artefacts);

  pty::Launch kelbrit;
  kelbrit.path = program.string();
  kelbrit.directory = ptyDesk.string();
  PtySession session(kelbrit);
  const std::map<std::string, Screen> expected = playInPty(session, steps);
  ASSERT_FALSE(HasFailure()) << "the deal in a pseudo-terminal did not go through";

  pty::Launch driver;
  driver.path = kPython;
  driver.args = {std::string(SUITE_SOURCE_DIR) + "/tests/e2e/cockpit_desk.py",
                 (scratch.path() / "steps").string(), (scratch.path() / "login-shell").string(),
                 artefacts.string(), desk.string()};
  const DetachedRun browser = runWithoutTerminal(driver, 180000);
  ASSERT_TRUE(browser.status.has_value()) << "the browser's run did not end in 180 s";
  ASSERT_TRUE(WIFEXITED(*browser.status) && WEXITSTATUS(*browser.status) == 0)
      << browser.out << browser.err;
  std::cout << browser.out;

  for (const auto& [name, screen] : expected) {
    const Screen wanted =
        name == "exit" ? withSessionEndNote(screen, session.cursorRow(), session.cursorColumn())
                       : screen;
    const std::vector<std::string> cells =
        differences(wanted, readCells(artefacts / (name + ".cells")));
    std::string listed;
    for (std::size_t i = 0; i < cells.size() && i < 20; ++i) listed += cells[i] + "\n";
    EXPECT_TRUE(cells.empty()) << name << ": " << cells.size() << " cells differ\n" << listed;
    EXPECT_TRUE(fs::exists(artefacts / (name + ".png"))) << name;
    std::cout << name << ": " << cells.size() << " cells of " << kRows * kColumns
              << " differ; screenshot " << (artefacts / (name + ".png")).string() << "\n";
  }
  const std::string printed = fileText(ptyDesk / "LPT1.PRN");
  EXPECT_FALSE(printed.empty());
  EXPECT_EQ(fileText(desk / "LPT1.PRN"), printed);
}

}  // namespace
}  // namespace e2e
