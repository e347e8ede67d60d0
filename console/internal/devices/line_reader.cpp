#include "console/internal/devices/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "console/binding.h"
#include "console/internal/devices/system_errors.h"

namespace console::internal {

ErrorNumber LineReader::readLine(int fd, std::string& line) {
  // Nothing is taken from the buffer until the whole line is there, so a read that fails
  // half-way can be retried without losing the start of the line.
  std::size_t start = 0;
  if (ErrorNumber error = skipLineFeedAfterCarriageReturn(fd, start); error != ErrorNumber::None)
    return error;
  if (ErrorNumber error = ensure(fd, start); error != ErrorNumber::None) return error;
  if (start >= buffer_.size()) return ErrorNumber::InputPastEndOfFile;
  std::size_t end = start;
  for (;;) {
    if (ErrorNumber error = ensure(fd, end); error != ErrorNumber::None) return error;
    if (end >= buffer_.size() || buffer_[end] == '\n' || buffer_[end] == '\r') break;
    if (end - start == longestLine_) return ErrorNumber::LineTooLong;
    ++end;
  }
  line = buffer_.substr(start, end - start);
  crPending_ = end < buffer_.size() && buffer_[end] == '\r';
  buffer_.erase(0, std::min(end + 1, buffer_.size()));
  return ErrorNumber::None;
}

bool LineReader::atEnd(int fd) {
  std::size_t start = 0;
  if (skipLineFeedAfterCarriageReturn(fd, start) != ErrorNumber::None ||
      ensure(fd, start) != ErrorNumber::None) {
    return false;
  }
  return start >= buffer_.size();
}

void LineReader::clear() {
  buffer_.clear();
  ended_ = false;
  crPending_ = false;
}

int LineReader::readAhead(int fd, std::size_t bytes) {
  while (buffer_.size() < bytes && !ended_) {
    if (int error = readBlock(fd); error != 0) return error;
  }
  return 0;
}

// Reads on until the buffer holds the byte at `index` or the file has ended. Returns 0 or an
// error number.
ErrorNumber LineReader::ensure(int fd, std::size_t index) {
  while (buffer_.size() <= index && !ended_) {
    if (int error = readBlock(fd); error != 0) return fileReadError(error);
  }
  return ErrorNumber::None;
}

// Appends the next block of the file to the buffer: 0, or the errno value of a failed read.
int LineReader::readBlock(int fd) {
  char block[4096];
  ssize_t got = -1;
  do {
    got = read_(fd, block, sizeof block);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  if (got == 0) ended_ = true;
  buffer_.append(block, static_cast<std::size_t>(got));
  return 0;
}

// A line ended by "\r\n" ends at the "\r"; its "\n" is skipped before the next line.
ErrorNumber LineReader::skipLineFeedAfterCarriageReturn(int fd, std::size_t& start) {
  if (!crPending_) return ErrorNumber::None;
  if (ErrorNumber error = ensure(fd, 0); error != ErrorNumber::None) return error;
  if (!buffer_.empty() && buffer_.front() == '\n') start = 1;
  return ErrorNumber::None;
}

}  // namespace console::internal

namespace console {

DataFileLines readDataFileLines(int fd, std::size_t longestLine) {
  DataFileLines read;
  internal::LineReader reader(longestLine);
  read.stale = reader.readAhead(fd, internal::kReadAheadBytes) == ESTALE;
  for (std::string line;;) {
    const ErrorNumber error = reader.readLine(fd, line);
    if (error == ErrorNumber::InputPastEndOfFile) return read;
    if (error != ErrorNumber::None) {
      read.error = error;
      return read;
    }
    read.lines.push_back(std::move(line));
  }
}

}  // namespace console
