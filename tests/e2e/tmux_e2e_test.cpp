// Kelbrit and Tavrik inside a real tmux whose panes say TERM=xterm-256color (a common setting) or
// tmux-256color: the banner and the first worksheet screen, read back with `tmux capture-pane`,
// equal cell for cell the same screens of the same program in a pseudo-terminal read through
// libvterm. The same for each program under a real mosh on 127.0.0.1, its client in a tmux pane.
// tmux repeats no character outside ASCII, so a box line sent as one "═" and a repeat would show up
// here as empty cells and a misplaced corner.
//
// Each test runs its own tmux server (its own socket and configuration in the test's scratch
// folder) and kills it at the end; every wait is bounded.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/pty/pty_session.h"
#include "tests/support/case_printing.h"
#include "tests/support/emulated_terminal.h"

using namespace test_support;

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {
namespace {

using test_support::PrintTo;

const std::string kBin = SUITE_BIN_DIR;

// What a shell command printed, and whether it ended with status 0.
struct CommandResult {
  bool ok = false;
  std::string out;
};

CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Row `row` (from 1) of a plain capture, as characters.
std::vector<char32_t> rowText(const std::string& rows, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row && start != std::string::npos; ++r) {
    start = rows.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  const std::size_t end = rows.find('\n', start);
  return console::decodeUtf8(
      std::string_view(rows).substr(start, end == std::string::npos ? end : end - start));
}

// One tmux server of its own with an 80x25 session running `program` in `directory`.
class TmuxSession {
 public:
  TmuxSession(const std::string& program, const std::string& defaultTerminal,
              const std::filesystem::path& directory)
      : socket_(directory / "tmux.socket"), config_(directory / "tmux.conf") {
    std::ofstream(config_) << "set -g default-terminal \"" << defaultTerminal << "\"\n"
                           << "set -g status off\n"
                           << "set -g escape-time 0\n";
    started_ =
        run("new-session -d -s suite -x 80 -y 25 -c '" + directory.string() + "' '" + program + "'")
            .ok;
  }
  ~TmuxSession() { run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // A client attached in a pseudo-terminal of 80x25 (TERM=xterm-256color): what a user sees.
  pty::Launch attachedClient() const {
    return pty::Launch{.path = tmuxPath(),
                       .args = {"-u", "-S", socket_.string(), "-f", config_.string(),
                                "attach-session", "-t", "suite"},
                       .rows = 25,
                       .columns = 80,
                       .term = "xterm-256color",
                       .utf8 = true,
                       .directory = {},
                       .environment = {}};
  }
  static std::string tmuxPath() {
    for (const char* path : {"/usr/bin/tmux", "/bin/tmux", "/usr/local/bin/tmux"}) {
      if (::access(path, X_OK) == 0) return path;
    }
    return "tmux";
  }
  CommandResult run(const std::string& arguments) const {
    return runCommand("LC_ALL=C.UTF-8 tmux -u -S '" + socket_.string() + "' -f '" +
                      config_.string() + "' " + arguments + " 2>/dev/null");
  }
  void send(const std::string& keys) const { run("send-keys -t suite -l '" + keys + "'"); }
  // The pane's rows, with their colours as SGR sequences and trailing blanks kept.
  std::string capture() const { return run("capture-pane -p -e -N -t suite").out; }
  std::string paneTerm() const { return run("show-options -gv default-terminal").out; }

  // Waits up to 10 s for the pane to show `text` at (row, column) of its plain capture.
  bool waitForTextAt(int row, int column, const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<char32_t> shown = rowText(run("capture-pane -p -N -t suite").out, row);
      const std::vector<char32_t> wanted = console::decodeUtf8(text);
      const auto from = static_cast<std::size_t>(column - 1);
      if (shown.size() >= from + wanted.size() &&
          std::equal(wanted.begin(), wanted.end(),
                     shown.begin() + static_cast<std::ptrdiff_t>(from))) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::filesystem::path socket_;  // in the test's scratch folder, removed with it
  std::filesystem::path config_;
  bool started_ = false;
};

// A tmux capture played on an 80x25 libvterm, each row placed at its own line.
class CapturedScreen {
 public:
  explicit CapturedScreen(const std::string& capture) : terminal_(25, 80, true) {
    std::size_t start = 0;
    for (int row = 1; row <= 25 && start < capture.size(); ++row) {
      std::size_t end = capture.find('\n', start);
      if (end == std::string::npos) end = capture.size();
      terminal_.write("\x1b[" + std::to_string(row) + "H" + capture.substr(start, end - start));
      start = end + 1;
    }
  }
  // The cell as the pseudo-terminal session reports its cells: UTF-8 text, palette colours.
  ScreenCell cell(int row, int column) const {
    const VTermScreenCell shown = terminal_.cell(row, column);
    ScreenCell out;
    out.text = shown.chars[0] == 0 ? std::string(" ")
                                   : console::encodeUtf8(static_cast<char32_t>(shown.chars[0]));
    out.foreground = paletteOf(shown.fg, true);
    out.background = paletteOf(shown.bg, false);
    return out;
  }

 private:
  static int paletteOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
    for (int palette = 0; palette < 16; ++palette) {
      if (test_support::terminalColour(palette) == colour.indexed.idx) return palette;
    }
    return -2;
  }
  test_support::EmulatedTerminal terminal_;
};

// The first cell where the tmux pane and the pseudo-terminal differ, or "" when none does.
// A blank shows only its background: tmux erases with the default foreground, libvterm with the
// current one. `erasedBlanks`: also blanks in no colour at all, which tmux's capture gives where
// the program erased cells in a background colour (capture-pane holds only cells written; an
// attached client shows them in that colour).
template <typename Pane>
std::string firstDifference(const Pane& pane, const PtySession& session, bool erasedBlanks = true) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell inTmux = pane.cell(row, column);
      const ScreenCell inPty = session.cell(row, column);
      const bool blank = inTmux.text == " " && inPty.text == " ";
      if (blank && !erasedBlanks && inTmux.background == -1) continue;
      if (inTmux.text != inPty.text || inTmux.background != inPty.background ||
          (!blank && inTmux.foreground != inPty.foreground)) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + ": tmux \"" +
               inTmux.text + "\" " + std::to_string(inTmux.foreground) + " on " +
               std::to_string(inTmux.background) + ", pty \"" + inPty.text + "\" " +
               std::to_string(inPty.foreground) + " on " + std::to_string(inPty.background);
      }
    }
  }
  return "";
}

struct TmuxCase {
  const char* name;
  const char* program;
  const char* defaultTerminal;
  // The first worksheet screen after the banner: a text and where it stands.
  int row;
  int column;
  const char* question;
};

class InTmux : public ::testing::TestWithParam<TmuxCase> {};

TEST_P(InTmux, BannerAndFirstScreenEqualThePseudoTerminalsCellForCell) {
  const TmuxCase& c = GetParam();
  ASSERT_TRUE(runCommand("tmux -V").ok) << "tmux is not installed";
  ScratchDirectory directory;
  const std::string program = kBin + "/" + c.program;
  TmuxSession tmux(program, c.defaultTerminal, directory.path());
  ASSERT_TRUE(tmux.started());
  EXPECT_EQ(tmux.paneTerm(), std::string(c.defaultTerminal) + "\n");
  PtySession session(program, 25, 80);
  PtySession client(tmux.attachedClient());

  ASSERT_TRUE(tmux.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tmux.capture();
  ASSERT_TRUE(session.waitForTextAt(22, 27, "Press SpaceBar to continue")) << session.screenText();
  // The banner box's top line: its corners and all 54 lines between them.
  const CapturedScreen banner(tmux.capture());
  EXPECT_EQ(banner.cell(5, 12).text, "\u2554");
  EXPECT_EQ(banner.cell(5, 40).text, "\u2550");
  EXPECT_EQ(banner.cell(5, 67).text, "\u2557");
  EXPECT_EQ(firstDifference(banner, session, false), "");
  ASSERT_TRUE(client.waitForTextAt(22, 27, "Press SpaceBar to continue")) << client.screenText();
  client.pump(200);
  EXPECT_EQ(firstDifference(client, session), "");

  tmux.send(" ");
  session.send(" ");
  ASSERT_TRUE(tmux.waitForTextAt(c.row, c.column, c.question)) << tmux.capture();
  ASSERT_TRUE(session.waitForTextAt(c.row, c.column, c.question)) << session.screenText();
  const CapturedScreen screen(tmux.capture());
  EXPECT_EQ(firstDifference(screen, session, false), "");
  ASSERT_TRUE(client.waitForTextAt(c.row, c.column, c.question)) << client.screenText();
  client.pump(200);
  EXPECT_EQ(firstDifference(client, session), "");
}

const TmuxCase kTmuxCases[] = {
    {"kelbrit_xterm", "kelbrit", "xterm-256color", 5, 28, "Model year: "},
    {"kelbrit_tmux", "kelbrit", "tmux-256color", 5, 28, "Model year: "},
    {"tavrik_xterm", "tavrik", "xterm-256color", 8, 20, "Total Amount of your loan: $"},
    {"tavrik_tmux", "tavrik", "tmux-256color", 8, 20, "Total Amount of your loan: $"},
};
INSTANTIATE_TEST_SUITE_P(Terminals, InTmux, ::testing::ValuesIn(kTmuxCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A mosh session on 127.0.0.1: mosh-server runs `command` (TERM=xterm-256color, whose entry
// promises a repeat that mosh does not perform) and ends with it; the client runs in a tmux pane.
class MoshServer {
 public:
  explicit MoshServer(const std::string& command) {
    const CommandResult started = runCommand(
        "LC_ALL=C.UTF-8 XDG_CONFIG_HOME=/dev/null/no-configuration mosh-server new -i 127.0.0.1 "
        "-- " +
        command + " 2>&1");
    const std::size_t connect = started.out.find("MOSH CONNECT ");
    const std::size_t detached = started.out.find("detached, pid = ");
    if (connect == std::string::npos || detached == std::string::npos) return;
    char key[64] = {};
    if (std::sscanf(started.out.c_str() + connect, "MOSH CONNECT %d %63s", &port_, key) != 2)
      return;
    key_ = key;
    pid_ = std::atoi(started.out.c_str() + detached + 16);
  }
  ~MoshServer() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);  // ended already when its command has
  }
  MoshServer(const MoshServer&) = delete;
  MoshServer& operator=(const MoshServer&) = delete;

  bool started() const { return pid_ > 0 && port_ > 0 && !key_.empty(); }
  std::string client() const {
    return "env LC_ALL=C.UTF-8 MOSH_KEY=" + key_ + " mosh-client 127.0.0.1 " +
           std::to_string(port_);
  }

 private:
  int port_ = 0;
  std::string key_;
  pid_t pid_ = -1;
};

struct MoshCase {
  const char* program;
  int row;
  int column;
  const char* question;
};
void PrintTo(const MoshCase& c, std::ostream* out) {
  test_support::printCase(out, c.program, c.row, c.column, c.question);
}

class UnderMosh : public ::testing::TestWithParam<MoshCase> {};

// Read back through the tmux pane around the client, against the same program in a pseudo-
// terminal read through libvterm: the banner, the first screen, and what CTRL+C leaves (mosh has
// no alternate screen): "*Break*" once on a blank screen, the shell's next line below it.
TEST_P(UnderMosh, ScreensEqualThePseudoTerminalsCellForCellAndTheExitIsBlank) {
  const MoshCase& c = GetParam();
  ASSERT_TRUE(runCommand("tmux -V").ok) << "tmux is not installed";
  ASSERT_TRUE(runCommand("mosh-server --version >/dev/null 2>&1").ok) << "mosh is not installed";
  ScratchDirectory directory;
  const std::string program = kBin + "/" + c.program;
  MoshServer server("sh -c '" + program + "; echo \"[shell]\"; sleep 10'");
  ASSERT_TRUE(server.started());
  TmuxSession tmux(server.client(), "tmux-256color", directory.path());
  ASSERT_TRUE(tmux.started());
  PtySession session(program, 25, 80);

  ASSERT_TRUE(tmux.waitForTextAt(22, 27, "Press SpaceBar to continue")) << tmux.capture();
  ASSERT_TRUE(session.waitForTextAt(22, 27, "Press SpaceBar to continue")) << session.screenText();
  session.pump(200);
  EXPECT_EQ(firstDifference(CapturedScreen(tmux.capture()), session, false), "");

  tmux.send(" ");
  session.send(" ");
  ASSERT_TRUE(tmux.waitForTextAt(c.row, c.column, c.question)) << tmux.capture();
  ASSERT_TRUE(session.waitForTextAt(c.row, c.column, c.question)) << session.screenText();
  session.pump(200);
  EXPECT_EQ(firstDifference(CapturedScreen(tmux.capture()), session, false), "");

  tmux.send("\x03");
  ASSERT_TRUE(tmux.waitForTextAt(2, 1, "[shell]")) << tmux.capture();
  const std::string rows = tmux.run("capture-pane -p -N -t suite").out;
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "*Break*" + std::string(73, ' ')) << rows;
  const CapturedScreen left(tmux.capture());
  for (int row = 3; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell cell = left.cell(row, column);
      ASSERT_EQ(cell.text, " ") << row << "," << column << "\n" << rows;
      ASSERT_EQ(cell.background, -1) << row << "," << column;
    }
  }
}

const MoshCase kMoshCases[] = {
    {"kelbrit", 5, 28, "Model year: "},
    {"sorvane", 15, 32, "Enter selection:"},
    {"tavrik", 8, 20, "Total Amount of your loan: $"},
    {"olvenna", 21, 32, "Enter selection:"},
};
INSTANTIATE_TEST_SUITE_P(Programs, UnderMosh, ::testing::ValuesIn(kMoshCases),
                         [](const auto& instance) { return std::string(instance.param.program); });

}  // namespace
}  // namespace e2e
