// The lines of a data file, read a block at a time: a line ends at "\n", "\r" or "\r\n", and one
// longer than a customer file can hold stops the reading instead of filling the memory.
#pragma once

#include <cstddef>
#include <string>

#include "console/errors.h"

namespace console::system {

// The longest line a data file may have. A save writes at most ten texts of 255 characters of
// up to four bytes each on one line, about 10 KiB; anything longer is not a customer file, and
// reading stops there instead of holding it all in memory.
inline constexpr std::size_t kLongestFileLine = 64 * 1024;

class LineReader {
 public:
  // The next line of the file `fd` without its line end: None, InputPastEndOfFile past the end of
  // the file, LineTooLong for a line too long, or the read's error number.
  ErrorNumber readLine(int fd, std::string& line);
  bool atEnd(int fd);
  // Forgets what was read, for the next file.
  void clear();

 private:
  ErrorNumber ensure(int fd, std::size_t index);
  ErrorNumber skipLineFeedAfterCarriageReturn(int fd, std::size_t& start);

  std::string buffer_;  // read from the file, not yet taken as lines
  bool ended_ = false;
  bool crPending_ = false;  // the last line ended with "\r": a "\n" right after belongs to it
};

}  // namespace console::system
