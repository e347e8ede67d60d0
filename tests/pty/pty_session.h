// A program in a pseudo-terminal, its screen read back through libvterm: what a user's terminal
// would show. The end-to-end tests drive the programs with it, and the benchmark measures them.
//
// Every wait is bounded (it returns false or nothing when its time is up), so a caller never
// hangs on a program that misbehaves. The session keeps a descriptor of the terminal's slave
// side open, so the terminal's modes can still be read after the program has ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pty {

// Generous: a wait ends as soon as its condition holds, and sanitizer builds run slowly.
inline constexpr int kDefaultWaitMs = 10000;

// One cell as the terminal shows it: its character (UTF-8; empty for the second half of a wide
// character) and its colours as numbers of the suite's text palette (0 black, 1 blue, 4 red,
// 14 yellow, ...); -1 for the terminal's default.
struct ScreenCell {
  std::string text;
  int foreground = -1;
  int background = -1;
};

// How a program is started.
struct Launch {
  std::string path;  // run as it is, not looked up in PATH
  std::vector<std::string> args;
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  // The terminal reads UTF-8; false: one byte a character, Latin-1 in the upper half.
  bool utf8 = true;
  // The terminal performs the repeat (CSI n b); false: it drops it and writes nothing, as mosh
  // does while its entry (xterm-256color) promises it.
  bool performsRepeat = true;
  std::string directory;  // its working directory; empty: this process's
  // Changes to the environment it gets (programEnvironment): "NAME=value" sets NAME, "NAME"
  // alone removes it.
  std::vector<std::string> environment;
  // Without a terminal: standard output is a pipe whose reader has already gone, as after
  // `| head -0`.
  bool outputClosed = false;
};

// The environment a program is started with here, the same whatever this process's is: PATH as
// this process has it, the sanitizers' options, the UTF-8 locale every system has (LANG and
// LC_ALL C.UTF-8), TERM `term`, HOME `home` with XDG_CONFIG_HOME in it, and the machine's
// printer configuration named where there is none; then `changes` as in Launch.
std::vector<std::string> programEnvironment(const std::string& term, const std::string& home,
                                            const std::vector<std::string>& changes);

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `path` (with `args`) in a new terminal of `rows` x `columns`, TERM=`term`.
  PtySession(const std::string& path, int rows, int columns,
             const std::vector<std::string>& args = {}, const std::string& term = "xterm-256color");
  explicit PtySession(const Launch& launch);
  ~PtySession();  // kills a program still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- input ---
  void send(std::string_view bytes);
  void signal(int signo);
  // Changes the terminal's size as a user dragging the window would (the program gets SIGWINCH).
  void resize(int rows, int columns);
  // Closes the terminal's master side: the program's line hangs up.
  void closeMaster();

  // --- output ---
  // Reads what the program writes for up to `timeoutMs`, feeding the emulator.
  void pump(int timeoutMs);
  // Waits up to `timeoutMs` for the program to write, then takes what is already waiting (at most
  // 64 KiB) and returns at once; the number of bytes read.
  std::size_t readAvailable(int timeoutMs);
  bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kDefaultWaitMs);
  bool waitForText(std::string_view text, int timeoutMs = kDefaultWaitMs);
  bool waitForTextAt(int row, int column, std::string_view text, int timeoutMs = kDefaultWaitMs);

  // --- the screen (rows and columns from 1) ---
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  ScreenCell cell(int row, int column) const;
  std::string rowText(int row) const;  // trailing blanks removed
  std::string screenText() const;      // the rows joined by "\n"
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // libvterm's VTERM_PROP_CURSORSHAPE_*
  bool altScreen() const { return altScreen_; }
  int bells() const { return bells_; }
  // Every byte the program wrote.
  const std::string& output() const { return output_; }
  // Just before the program was forked, and when its first byte was read.
  Clock::time_point started() const { return started_; }
  std::optional<Clock::time_point> firstOutput() const { return firstOutput_; }

  // --- the end ---
  // Waits for the program to end and returns its wait status; nothing when it is still running
  // after `timeoutMs`.
  std::optional<int> waitExit(int timeoutMs = kDefaultWaitMs);
  bool running();
  pid_t pid() const { return pid_; }
  // What the program used (peak resident memory, CPU time); all zero until it has ended.
  const rusage& usage() const { return usage_; }
  // The terminal's modes now, and as they were when the program started.
  std::optional<termios> modes() const;
  const termios& initialModes() const { return initialModes_; }

  // libvterm's callbacks report here.
  void noteProperty(int property, bool on, int number);
  void noteBell() { ++bells_; }

 private:
  void feed(const char* bytes, std::size_t size);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  rusage usage_{};
  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  termios initialModes_{};
  std::string output_;
  bool latinOne_ = false;  // the terminal reads Latin-1, one byte a character
  std::string home_;       // its HOME, an empty folder of its own, removed at the end
  bool performsRepeat_ = true;
  std::string heldSequence_;  // a control sequence cut off at the end of a read
  Clock::time_point started_;
  std::optional<Clock::time_point> firstOutput_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  int bells_ = 0;
};

// A program started without a terminal: standard input from /dev/null, output to pipes.
struct DetachedRun {
  std::optional<int> status;  // the wait status; nothing when it did not end in time
  std::string out;
  std::string err;
};
DetachedRun runWithoutTerminal(const std::string& path, int timeoutMs = kDefaultWaitMs);
// The same with arguments, in the working directory `directory` (empty: this process's).
DetachedRun runWithoutTerminal(const std::string& path, const std::vector<std::string>& args,
                               int timeoutMs = kDefaultWaitMs, const std::string& directory = "");
// The same as `launch` says (its path, arguments, working directory and environment; TERM from
// `term`, though it has no terminal).
DetachedRun runWithoutTerminal(const Launch& launch, int timeoutMs = kDefaultWaitMs);

}  // namespace pty
