// Small helpers shared by the end-to-end tests: the pseudo-terminal session under the tests' own
// names, a scratch working directory for a program run (printer spool files land there, not in the
// tree), a check of one cell of the screen and the check that the terminal was given back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/pty/pty_session.h"

// Defined in a build with AddressSanitizer, whose reserved address space no memory cap allows
// and whose runtime writes and traces of its own.
#if defined(__SANITIZE_ADDRESS__)
#define SUITE_E2E_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_E2E_ASAN 1
#endif
#endif

extern char** environ;

namespace e2e {

inline const std::string kPrlimit = "/usr/bin/prlimit";
inline constexpr long kMemoryCap = 256L * 1024 * 1024;

// Whether a program can be run under a memory cap of kMemoryCap; `why` not when it cannot.
inline bool canCapMemory(std::string& why) {
#ifdef SUITE_E2E_ASAN
  why = "AddressSanitizer reserves far more address space than a 256 MB cap allows";
  return false;
#else
  if (::access(kPrlimit.c_str(), X_OK) != 0) {
    why = kPrlimit + " is not there";
    return false;
  }
  return true;
#endif
}

// What a terminal receives for `text`: each line end as carriage return and line feed.
inline std::string onTerminal(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

using pty::DetachedRun;
using pty::PtySession;
using pty::runWithoutTerminal;
using pty::ScreenCell;

// A fresh temporary directory, the working directory while it lives; removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The changes to a program's environment (pty::Launch::environment) for LC_ALL=`locale`, with
// `more` after it.
inline std::vector<std::string> environmentFor(const std::string& locale,
                                               const std::vector<std::string>& more = {}) {
  std::vector<std::string> environment{"LC_ALL=" + locale};
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

// The cell at (row, column) shows `text` in the palette colours `foreground` on `background`.
inline void expectCell(const PtySession& session, int row, int column, const std::string& text,
                       int foreground, int background) {
  const ScreenCell cell = session.cell(row, column);
  EXPECT_EQ(cell.text, text) << "at " << row << "," << column;
  EXPECT_EQ(cell.foreground, foreground) << "at " << row << "," << column;
  EXPECT_EQ(cell.background, background) << "at " << row << "," << column;
}

// The terminal as the program found it: the saved (cooked) modes, the main screen, a visible
// cursor, default colours.
inline void expectTerminalGivenBack(const PtySession& session) {
  const std::optional<termios> modes = session.modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_NE(modes->c_lflag & ICANON, 0U);
  EXPECT_NE(modes->c_lflag & ECHO, 0U);
  EXPECT_NE(modes->c_lflag & ISIG, 0U);
  EXPECT_EQ(modes->c_lflag, session.initialModes().c_lflag);
  EXPECT_EQ(modes->c_iflag, session.initialModes().c_iflag);
  EXPECT_EQ(modes->c_oflag, session.initialModes().c_oflag);
  EXPECT_EQ(modes->c_cflag, session.initialModes().c_cflag);
  EXPECT_FALSE(session.altScreen());
  EXPECT_TRUE(session.cursorVisible());
  const std::string& out = session.output();
  const std::size_t entered = out.rfind("\x1b[?1049h");
  const std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos) << "the program never entered the alternate screen";
  ASSERT_NE(left, std::string::npos) << "the program never left the alternate screen";
  EXPECT_GT(left, entered);
  EXPECT_NE(out.find("\x1b[?25h", entered), std::string::npos);
  EXPECT_NE(out.find("\x1b[0m", entered), std::string::npos);
}

}  // namespace e2e
