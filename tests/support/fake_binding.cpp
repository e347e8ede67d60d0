/*
 * Plays printers and data files in memory, with failures scripted ahead by a test. Printer and
 * file opens, writes, line reads and commits of written files go through attempt(), which runs the
 * hook, takes the next scripted error and logs the outcome; the caller then changes its own state
 * only as far as the step succeeded. A success counter for each kind of operation picks the
 * failures, so it moves only after a step goes through. One printer or one file is meant to be
 * open at a time. Misuse is reported through non-fatal checks, so the code carries on after them.
 */
#include "tests/support/fake_binding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_support {

using console::Device;

namespace {
std::string printerName(int printer) { return Device::printer(printer).name(); }
}  // namespace

// Errors are appended, so several calls for the same n queue up and are given in the order they
// were scripted.
void FakeBinding::add(Failures& failures, int n, ErrorNumber error, int times) {
  for (int i = 0; i < times; ++i) failures[n].push_back(error);
}

void FakeBinding::failPrinterWrite(int n, std::initializer_list<ErrorNumber> errors) {
  // Going through the partial form with 0 bytes taken keeps the queue of errors and the queue of
  // taken counts the same length.
  for (ErrorNumber error : errors) failPrinterWritePartly(n, {{0, error}});
}
void FakeBinding::failPrinterWrite(int n, ErrorNumber error, int times) {
  for (int i = 0; i < times; ++i) failPrinterWritePartly(n, {{0, error}});
}
void FakeBinding::failPrinterWritePartly(int n, std::initializer_list<PartialWrite> failures) {
  for (const PartialWrite& failure : failures) {
    add(printerWriteFailures_, n, failure.error, 1);
    printerWriteTaken_[n].push_back(failure.taken);
  }
}
void FakeBinding::failPrinterOpen(int n, ErrorNumber error, int times) {
  add(printerOpenFailures_, n, error, times);
}
void FakeBinding::failFileOpen(int n, ErrorNumber error, int times) {
  add(fileOpenFailures_, n, error, times);
}
void FakeBinding::failFileWrite(int n, ErrorNumber error, int times) {
  add(fileWriteFailures_, n, error, times);
}
void FakeBinding::failFileRead(int n, ErrorNumber error, int times) {
  add(fileReadFailures_, n, error, times);
}
void FakeBinding::failFileClose(int n, ErrorNumber error, int times) {
  add(fileCloseFailures_, n, error, times);
}

// `successes` counts the operations of this kind that went through before, so this one is number
// successes + 1. With two errors queued for n = 2, the first write passes, the next two calls both
// look up 2 and fail, and the fourth call passes as number 2.
ErrorNumber FakeBinding::attempt(Operation operation, const std::string& target,
                                 std::string_view bytes, Failures& failures, int successes) {
  Attempt record{operation, target, std::string(bytes), ErrorNumber::None};
  // The hook runs before the lookup, so a failure it scripts for this very operation still takes
  // effect. The record it sees has no error yet and is not in attempts_.
  if (hook_) hook_(record);
  auto pending = failures.find(successes + 1);
  if (pending != failures.end() && !pending->second.empty()) {
    record.error = pending->second.front();
    pending->second.pop_front();
  }
  attempts_.push_back(record);
  return record.error;
}

std::optional<std::string> FakeBinding::file(const std::string& name) const {
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

// An open file that has received nothing gives an empty string, which differs from no value.
std::optional<std::string> FakeBinding::uncommitted() const {
  if (!openFile_ || openMode_ != FileMode::Write) return std::nullopt;
  return pending_;
}

std::string FakeBinding::printed(int printer) const {
  auto found = printed_.find(printer);
  return found == printed_.end() ? std::string() : found->second;
}

std::vector<std::string> FakeBinding::fileOpenNames() const {
  std::vector<std::string> names;
  for (const Attempt& a : attempts_) {
    if (a.operation == Operation::OpenFile) names.push_back(a.target);
  }
  return names;
}

ErrorNumber FakeBinding::openPrinter(int printer) {
  EXPECT_TRUE(Device::printer(printer).isPrinter()) << "printer " << printer;
  EXPECT_EQ(openPrinter_, 0) << "a printer opened while LPT" << openPrinter_ << ": is open";
  // The message is evaluated only when the check fails, so openFile_ is dereferenced only while it
  // holds a name.
  EXPECT_FALSE(openFile_.has_value())
      << "a printer opened while the file " << *openFile_ << " is open";
  ++printerOpens_;
  ErrorNumber error = attempt(Operation::OpenPrinter, printerName(printer), {},
                              printerOpenFailures_, printerOpensOk_);
  if (error != ErrorNumber::None) return error;
  ++printerOpensOk_;
  openPrinter_ = printer;
  return ErrorNumber::None;
}

ErrorNumber FakeBinding::writePrinter(std::string_view bytes, std::size_t& taken) {
  taken = 0;
  if (openPrinter_ == 0) {
    ADD_FAILURE() << "a printer write with no printer open: " << bytes;
    return ErrorNumber::DeviceFault;
  }
  ErrorNumber error = attempt(Operation::WritePrinter, printerName(openPrinter_), bytes,
                              printerWriteFailures_, printerWrites_);
  if (error != ErrorNumber::None) {
    // The same number that attempt() looked up: printerWrites_ has not moved, so this count
    // belongs to the error just taken.
    std::deque<std::size_t>& parts = printerWriteTaken_[printerWrites_ + 1];
    if (!parts.empty()) {
      taken = parts.front();
      parts.pop_front();
    }
    // A printer that took everything has not failed: such a case is a mistake of the test.
    EXPECT_LT(taken, bytes.size()) << "a failure after taking all of: " << bytes;
    taken = std::min(taken, bytes.size());
    // The part taken counts as printed although the write failed. With 3 taken of "ABCDE", "ABC"
    // is kept and `taken` tells the caller where to resume.
    printed_[openPrinter_] += bytes.substr(0, taken);
    return error;
  }
  ++printerWrites_;
  taken = bytes.size();
  printed_[openPrinter_] += bytes;
  return ErrorNumber::None;
}

void FakeBinding::closePrinter() {
  EXPECT_NE(openPrinter_, 0) << "closing a printer that is not open";
  ++printerCloses_;
  openPrinter_ = 0;
}

ErrorNumber FakeBinding::openFile(const std::string& name, FileMode mode) {
  EXPECT_EQ(openPrinter_, 0) << "a file opened while LPT" << openPrinter_ << ": is open";
  EXPECT_FALSE(openFile_.has_value()) << "a file opened while " << *openFile_ << " is open";
  ErrorNumber error = attempt(Operation::OpenFile, name, {}, fileOpenFailures_, fileOpensOk_);
  // Like the system's binding: no name is a bad name, a missing file to read is not found.
  if (error == ErrorNumber::None && name.empty()) error = ErrorNumber::BadFileName;
  // Checked after attempt(), so a file the hook has just put is found, and a scripted error wins
  // over a missing file.
  if (error == ErrorNumber::None && mode == FileMode::Read && !files_.contains(name))
    error = ErrorNumber::FileNotFound;
  // attempt() logged a copy before the two name checks, so the log entry is brought up to date
  // here.
  attempts_.back().error = error;
  if (error != ErrorNumber::None) return error;
  ++fileOpensOk_;
  openFile_ = name;
  openMode_ = mode;
  readPosition_ = 0;
  pending_.clear();
  return ErrorNumber::None;
}

ErrorNumber FakeBinding::writeFile(std::string_view bytes) {
  if (!openFile_ || openMode_ != FileMode::Write) {
    ADD_FAILURE() << "a file write with no file open for writing: " << bytes;
    return ErrorNumber::BadFileNameOrNumber;
  }
  ErrorNumber error =
      attempt(Operation::WriteFile, *openFile_, bytes, fileWriteFailures_, fileWrites_);
  if (error != ErrorNumber::None) return error;
  ++fileWrites_;
  pending_ += bytes;
  return ErrorNumber::None;
}

ErrorNumber FakeBinding::readFileLine(std::string& line) {
  if (!openFile_ || openMode_ != FileMode::Read) {
    ADD_FAILURE() << "a file read with no file open for reading";
    return ErrorNumber::BadFileNameOrNumber;
  }
  ErrorNumber error = attempt(Operation::ReadFile, *openFile_, {}, fileReadFailures_, fileReads_);
  // Looked up after the hook has run, so the line comes from the content held now.
  const std::string& content = files_[*openFile_];
  if (error == ErrorNumber::None && readPosition_ >= content.size()) {
    error = ErrorNumber::InputPastEndOfFile;
    attempts_.back().error = error;
  }
  if (error != ErrorNumber::None) return error;
  ++fileReads_;
  std::size_t end = content.find('\n', readPosition_);
  // For "ab\r\ncd" the first read finds the newline at 3, moves on to 4 and gives "ab"; the second
  // finds none, gives "cd" and stops at 6, where the next read is past the end.
  std::size_t next = end == std::string::npos ? content.size() : end + 1;
  if (end == std::string::npos) end = content.size();
  // The comparison with readPosition_ keeps an empty line from looking at the character before its
  // start.
  if (end > readPosition_ && content[end - 1] == '\r') --end;
  line = content.substr(readPosition_, end - readPosition_);
  readPosition_ = next;
  attempts_.back().bytes = line;
  return ErrorNumber::None;
}

bool FakeBinding::atEndOfFile() {
  if (!openFile_) return true;
  return readPosition_ >= files_[*openFile_].size();
}

ErrorNumber FakeBinding::closeFile() {
  EXPECT_TRUE(openFile_.has_value()) << "closing a file that is not open";
  if (!openFile_) return ErrorNumber::None;
  // Only a written file has something to commit; closing one open for reading makes no attempt and
  // uses up no scripted failure.
  if (openMode_ == FileMode::Write) {
    ErrorNumber error =
        attempt(Operation::CloseFile, *openFile_, {}, fileCloseFailures_, fileCommits_);
    // The file stays open with its pending bytes, so the caller can try closeFile() again or call
    // abandonFile().
    if (error != ErrorNumber::None) return error;
    ++fileCommits_;
    files_[*openFile_] = pending_;
  }
  ++fileCloses_;
  openFile_.reset();
  pending_.clear();
  return ErrorNumber::None;
}

// Drops the pending bytes and leaves the held content as it was. With no file open it does nothing
// and is not counted.
void FakeBinding::abandonFile() {
  if (!openFile_) return;
  ++fileAbandons_;
  openFile_.reset();
  pending_.clear();
}

}  // namespace test_support
