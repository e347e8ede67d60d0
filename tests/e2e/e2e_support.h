// Small helpers shared by the end-to-end tests: a scratch working directory for a program run
// (printer spool files land there, not in the tree) and a check of one cell of the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "e2e/pty_session.h"

namespace e2e {

// A fresh temporary directory, the working directory while it lives; removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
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

// The cell at (row, column) shows `text` in the palette colours `foreground` on `background`.
inline void expectCell(const PtySession& session, int row, int column, const std::string& text,
                       int foreground, int background) {
  const ScreenCell cell = session.cell(row, column);
  EXPECT_EQ(cell.text, text) << "at " << row << "," << column;
  EXPECT_EQ(cell.foreground, foreground) << "at " << row << "," << column;
  EXPECT_EQ(cell.background, background) << "at " << row << "," << column;
}

}  // namespace e2e
