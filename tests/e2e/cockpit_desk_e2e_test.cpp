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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/printer_questions.h"
#include "tests/e2e/configured_printers.h"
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
// `column`; on the row 0 the program's end awaited; on the row -1 the line hung up (the browser's
// page closed) and the program, whose command `text` names, awaited. A named step's screen is
// compared.
struct DeskStep {
  std::string name;
  std::vector<std::string> keys;  // each key's bytes; pasted: the whole paste
  int row;
  int column;
  std::string text;
  bool pasted = false;
};

// The keys of typing `text`: a character each.
std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// A screen, row by row from the top left.
using Screen = std::vector<ScreenCell>;

// Kelbrit from its banner through the short deal, printed once on printer 1, to its end.
std::vector<DeskStep> kelbritDeskSteps() {
  const std::string closingLine = "Do you want a printed analysis Y/N";
  std::vector<DeskStep> steps{{"banner", {}, 22, 27, "Press SpaceBar to continue"},
                              {"first-question", {" "}, 5, 28, "Model year: "}};
  for (const DealAnswer& step : shortDealAnswers(closingLine))
    steps.push_back({"", keysOf(step.typed + "\r"), step.row, step.column, step.next});
  steps.back().name = "summary";
  const std::vector<DeskStep> printing{
      {"", {"y"}, 12, 25, console::printerNumberQuestion()},
      {"", {"1", "\r"}, 12, 25, "Turn on printer and press ENTER"},
      {"", {"\r"}, 12, 29, "   Another Copy   Y/N: "},
      {"", {"n"}, 12, 29, " Another Analysis Y/N: "},
      {"exit", {"n"}, 0, 0, ""},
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
    file << (step.name.empty() ? "-" : step.name) << '\t' << (step.pasted ? "paste" : "type")
         << '\t' << step.row << '\t' << step.column << '\t';
    for (std::size_t i = 0; i < step.keys.size(); ++i)
      file << (i == 0 ? "" : ",") << hex(step.keys[i]);
    file << '\t' << hex(step.text) << '\n';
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

// The steps played in a pseudo-terminal; the screens of the named steps.
std::map<std::string, Screen> playInPty(PtySession& session, const std::vector<DeskStep>& steps) {
  std::map<std::string, Screen> screens;
  for (const DeskStep& step : steps) {
    for (const std::string& key : step.keys) session.send(key);
    if (step.row <= 0) {
      if (step.row < 0) session.closeMaster();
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

// Why a desk in the browser cannot be tried here; empty when it can.
std::string whyNoBrowserDesk() {
  for (const std::string& needed :
       {kCockpitWs, kCockpitSession, kTerminalPage, kChromium, kPython}) {
    if (!present(needed)) return needed + " is not installed (packages.txt: browser)";
  }
  if (::geteuid() != 0) return "a test user is created and removed: needs root";
  return "";
}

// A program at a desk in the browser and the same program in a pseudo-terminal, each in a
// working folder of its own, in a scratch folder the test user can enter.
class BrowserDesk {
 public:
  // `name` the program's; the browser's screens kept in the build folder's cockpit-desk/`run`.
  BrowserDesk(const std::string& name, const std::string& run)
      : program_(scratch_.path() / name),
        desk_(scratch_.path() / "desk"),
        ptyDesk_(scratch_.path() / "pty"),
        artefacts_(fs::path(COCKPIT_DESK_ARTEFACTS) / run) {
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
    fs::permissions(scratch_.path(), readable);
    // The test user runs copies: the build folder may be in a home it cannot enter.
    const fs::path deskShell = scratch_.path() / "desk-login-shell";
    fs::copy_file(std::string(SUITE_BIN_DIR) + "/" + name, program_);
    fs::copy_file(std::string(SUITE_SOURCE_DIR) + "/examples/desk-login-shell", deskShell);
    fs::permissions(program_, readable);
    fs::permissions(deskShell, readable);
    fs::create_directory(desk_);
    fs::create_directory(ptyDesk_);
    writeLoginShell(scratch_.path() / "login-shell", deskShell, program_, desk_);
    fs::remove_all(artefacts_);
    fs::create_directories(artefacts_);
  }

  // The test user's home and working folder, and the pseudo-terminal's working folder.
  const fs::path& desk() const { return desk_; }
  const fs::path& ptyDesk() const { return ptyDesk_; }
  const fs::path& artefacts() const { return artefacts_; }

  PtySession startInPty() const {
    pty::Launch launch;
    launch.path = program_.string();
    launch.directory = ptyDesk_.string();
    return PtySession(launch);
  }

  // Plays `steps` in the browser (tests/e2e/cockpit_desk.py).
  DetachedRun playInBrowser(const std::vector<DeskStep>& steps) const {
    writeSteps(scratch_.path() / "steps", steps);
    pty::Launch driver;
    driver.path = kPython;
    driver.args = {std::string(SUITE_SOURCE_DIR) + "/tests/e2e/cockpit_desk.py",
                   (scratch_.path() / "steps").string(), (scratch_.path() / "login-shell").string(),
                   artefacts_.string(), desk_.string()};
    return runWithoutTerminal(driver, 240000);
  }

 private:
  ScratchDirectory scratch_;
  fs::path program_;
  fs::path desk_;
  fs::path ptyDesk_;
  fs::path artefacts_;
};

// Compares each named screen of the pseudo-terminal's run with the browser's, and says how many
// cells differ and where the screenshot is.
void expectScreensAlike(const std::map<std::string, Screen>& expected, const fs::path& artefacts) {
  for (const auto& [name, screen] : expected) {
    const std::vector<std::string> cells =
        differences(screen, readCells(artefacts / (name + ".cells")));
    std::string listed;
    for (std::size_t i = 0; i < cells.size() && i < 20; ++i) listed += cells[i] + "\n";
    EXPECT_TRUE(cells.empty()) << name << ": " << cells.size() << " cells differ\n" << listed;
    EXPECT_TRUE(fs::exists(artefacts / (name + ".png"))) << name;
    std::cout << name << ": " << cells.size() << " cells of " << kRows * kColumns
              << " differ; screenshot " << (artefacts / (name + ".png")).string() << "\n";
  }
}

#define ASSERT_BROWSER_RUN_PASSED(run)                                                \
  do {                                                                                \
    ASSERT_TRUE((run).status.has_value()) << "the browser's run did not end in time"; \
    ASSERT_TRUE(WIFEXITED(*(run).status) && WEXITSTATUS(*(run).status) == 0)          \
        << (run).out << (run).err;                                                    \
    std::cout << (run).out;                                                           \
  } while (false)

TEST(DeskInTheBrowser, KelbritInCockpitsTerminalShowsAndPrintsWhatAPtyDoes) {
  const std::string why = whyNoBrowserDesk();
  if (!why.empty()) GTEST_SKIP() << why;
  BrowserDesk desk("kelbrit", "kelbrit");
  const std::vector<DeskStep> steps = kelbritDeskSteps();
  PtySession session = desk.startInPty();
  std::map<std::string, Screen> expected = playInPty(session, steps);
  ASSERT_FALSE(HasFailure()) << "the deal in a pseudo-terminal did not go through";
  expected["exit"] =
      withSessionEndNote(expected["exit"], session.cursorRow(), session.cursorColumn());

  const DetachedRun browser = desk.playInBrowser(steps);
  ASSERT_BROWSER_RUN_PASSED(browser);
  expectScreensAlike(expected, desk.artefacts());
  const std::string printed = fileText(desk.ptyDesk() / "LPT1.PRN");
  EXPECT_FALSE(printed.empty());
  EXPECT_EQ(fileText(desk.desk() / "LPT1.PRN"), printed);
}

// The browser's page closed in the middle of a deal, as when a tablet's connection is lost:
// Sorvane ends as on a hang-up and so does the user's session, and no file is left behind.
TEST(DeskInTheBrowser, AClosedPageEndsSorvaneAndTheSessionLeavingNoFile) {
  const std::string why = whyNoBrowserDesk();
  if (!why.empty()) GTEST_SKIP() << why;
  BrowserDesk desk("sorvane", "sorvane-hang-up");
  const std::vector<DeskStep> steps{
      {"", {}, 22, 27, "Press SpaceBar to continue"},
      {"", {" "}, 15, 32, "Enter selection:"},
      {"", {"1", "\r"}, 5, 20, "Today's Date (MM/DD/YY): "},
      {"", keysOf("01/04/27\r"), 7, 20, "Stock Number: "},
      {"customer", keysOf("A123\r"), 9, 20, "Customer Source: "},
      {"", keysOf("Walk"), -1, 0, "sorvane"},
  };
  PtySession session = desk.startInPty();
  std::map<std::string, Screen> expected = playInPty(session, steps);
  ASSERT_FALSE(HasFailure()) << "the customer in a pseudo-terminal did not go through";

  const DetachedRun browser = desk.playInBrowser(steps);
  ASSERT_BROWSER_RUN_PASSED(browser);
  expectScreensAlike(expected, desk.artefacts());
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(desk.desk()))
    if (entry.is_regular_file()) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// Answers pasted (several lines at once, and one far longer than any answer) and one edited with
// the cursor keys, BACKSPACE, DELETE, HOME and END, then CTRL+C: the browser's keys and pastes
// give the screens the same keys and pastes give in a pseudo-terminal.
TEST(DeskInTheBrowser, PastesEditingKeysAndCtrlCReachKelbritAsInAPty) {
  const std::string why = whyNoBrowserDesk();
  if (!why.empty()) GTEST_SKIP() << why;
  BrowserDesk desk("kelbrit", "kelbrit-keys");
  std::string longAnswer;
  for (int i = 0; i < 40; ++i) longAnswer += "4-door ";
  const std::string left = "\x1b[D";
  const std::vector<DeskStep> steps{
      {"", {}, 22, 27, "Press SpaceBar to continue"},
      {"", {" "}, 5, 28, "Model year: "},
      {"pasted-lines", {"2024\rKelvo\rSedan GL\r"}, 11, 28, "Body style: ", true},
      {"pasted-long", {longAnswer}, 11, 40, "4-door 4-door", true},
      {"", {"\r"}, 13, 28, "Ext. color: "},
      {"edited",
       {"B", "l",      "u", "x", "\x7f", "e", "\x1b[H", "\x1b[3~", "b",  left,    "\x7f",
        "B", "\x1b[F", " ", "s", "k",    "y", left,     left,      left, "\x1b[C"},
       13,
       28,
       "Ext. color: Be sky"},
      {"", {"\r"}, 15, 28, "Int. color/trim: "},
      {"exit", {"\x03"}, 0, 0, ""},
  };
  PtySession session = desk.startInPty();
  std::map<std::string, Screen> expected = playInPty(session, steps);
  ASSERT_FALSE(HasFailure()) << "the answers in a pseudo-terminal did not go through";
  expected["exit"] =
      withSessionEndNote(expected["exit"], session.cursorRow(), session.cursorColumn());

  const DetachedRun browser = desk.playInBrowser(steps);
  ASSERT_BROWSER_RUN_PASSED(browser);
  expectScreensAlike(expected, desk.artefacts());
}

}  // namespace
}  // namespace e2e
