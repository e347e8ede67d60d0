// The lines of a data file, read a block at a time: a line ends at "\n", "\r" or "\r\n", and one
// longer than the program's files hold (DataFileForm) stops the reading instead of filling the
// memory.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "console/data_file_form.h"
#include "console/errors.h"

namespace console::internal {

// How much of a data file is read as soon as it is opened, in one go: all of any file a program
// keeps, so that a retrieval sees one whole file even when another machine's save replaces it.
inline constexpr std::size_t kReadAheadBytes = 1024 * 1024;

// The system's read, which a test may replace to make it fail as a network file system does.
using ReadCall = std::function<ssize_t(int fd, void* into, std::size_t bytes)>;

class LineReader {
 public:
  explicit LineReader(std::size_t longestLine = kNoLongestLine, ReadCall read = ::read)
      : longestLine_(longestLine), read_(std::move(read)) {}

  // Takes lines up to `longestLine` bytes from the next line on.
  void setLongestLine(std::size_t longestLine) { longestLine_ = longestLine; }

  // Reads the file `fd` from its start until it ends or `bytes` are held: 0, or the errno value
  // of the read that failed (what was read before it is kept).
  int readAhead(int fd, std::size_t bytes);
  // The next line of the file `fd` without its line end: None, InputPastEndOfFile past the end of
  // the file, LineTooLong for a line too long, or the read's error number.
  ErrorNumber readLine(int fd, std::string& line);
  bool atEnd(int fd);
  // Forgets what was read, for the next file.
  void clear();

 private:
  ErrorNumber ensure(int fd, std::size_t index);
  int readBlock(int fd);
  ErrorNumber skipLineFeedAfterCarriageReturn(int fd, std::size_t& start);

  std::size_t longestLine_;
  ReadCall read_;
  std::string buffer_;  // read from the file, not yet taken as lines
  bool ended_ = false;
  bool crPending_ = false;  // the last line ended with "\r": a "\n" right after belongs to it
};

}  // namespace console::internal
