#include "support/fake_binding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace console {

namespace {
std::string printerName(int printer) { return "LPT" + std::to_string(printer) + ":"; }
}  // namespace

void FakeBinding::add(Failures& failures, int n, int error, int times) {
  for (int i = 0; i < times; ++i) failures[n].push_back(error);
}

void FakeBinding::failPrinterWrite(int n, std::initializer_list<int> errors) {
  for (int error : errors) failPrinterWritePartly(n, {{0, error}});
}
void FakeBinding::failPrinterWrite(int n, int error, int times) {
  for (int i = 0; i < times; ++i) failPrinterWritePartly(n, {{0, error}});
}
void FakeBinding::failPrinterWritePartly(int n, std::initializer_list<PartialWrite> failures) {
  for (const PartialWrite& failure : failures) {
    add(printerWriteFailures_, n, failure.error, 1);
    printerWriteTaken_[n].push_back(failure.taken);
  }
}
void FakeBinding::failPrinterOpen(int n, int error, int times) { add(printerOpenFailures_, n, error, times); }
void FakeBinding::failFileOpen(int n, int error, int times) { add(fileOpenFailures_, n, error, times); }
void FakeBinding::failFileWrite(int n, int error, int times) { add(fileWriteFailures_, n, error, times); }
void FakeBinding::failFileRead(int n, int error, int times) { add(fileReadFailures_, n, error, times); }
void FakeBinding::failFileClose(int n, int error, int times) { add(fileCloseFailures_, n, error, times); }

int FakeBinding::attempt(Operation operation, const std::string& target, std::string_view bytes,
                         Failures& failures, int successes) {
  Attempt record{operation, target, std::string(bytes), 0};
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

int FakeBinding::openPrinter(int printer) {
  EXPECT_TRUE(printer >= 1 && printer <= 4) << "printer " << printer;
  EXPECT_EQ(openPrinter_, 0) << "a printer opened while LPT" << openPrinter_ << ": is open";
  EXPECT_FALSE(openFile_.has_value()) << "a printer opened while the file " << *openFile_ << " is open";
  ++printerOpens_;
  int error = attempt(Operation::OpenPrinter, printerName(printer), {}, printerOpenFailures_, printerOpensOk_);
  if (error != 0) return error;
  ++printerOpensOk_;
  openPrinter_ = printer;
  return 0;
}

int FakeBinding::writePrinter(std::string_view bytes, std::size_t& taken) {
  taken = 0;
  if (openPrinter_ == 0) {
    ADD_FAILURE() << "a printer write with no printer open: " << bytes;
    return 25;
  }
  int error = attempt(Operation::WritePrinter, printerName(openPrinter_), bytes, printerWriteFailures_, printerWrites_);
  if (error != 0) {
    std::deque<std::size_t>& parts = printerWriteTaken_[printerWrites_ + 1];
    if (!parts.empty()) {
      taken = parts.front();
      parts.pop_front();
    }
    // A printer that took everything has not failed: such a case is a mistake of the test.
    EXPECT_LT(taken, bytes.size()) << "a failure after taking all of: " << bytes;
    taken = std::min(taken, bytes.size());
    printed_[openPrinter_] += bytes.substr(0, taken);
    return error;
  }
  ++printerWrites_;
  taken = bytes.size();
  printed_[openPrinter_] += bytes;
  return 0;
}

void FakeBinding::closePrinter() {
  EXPECT_NE(openPrinter_, 0) << "closing a printer that is not open";
  ++printerCloses_;
  openPrinter_ = 0;
}

int FakeBinding::openFile(const std::string& name, FileMode mode) {
  EXPECT_EQ(openPrinter_, 0) << "a file opened while LPT" << openPrinter_ << ": is open";
  EXPECT_FALSE(openFile_.has_value()) << "a file opened while " << *openFile_ << " is open";
  int error = attempt(Operation::OpenFile, name, {}, fileOpenFailures_, fileOpensOk_);
  // Like the system's binding: no name is a bad name, a missing file to read is not found.
  if (error == 0 && name.empty()) error = 64;
  if (error == 0 && mode == FileMode::Read && !files_.contains(name)) error = 53;
  attempts_.back().error = error;
  if (error != 0) return error;
  ++fileOpensOk_;
  openFile_ = name;
  openMode_ = mode;
  readPosition_ = 0;
  pending_.clear();
  return 0;
}

int FakeBinding::writeFile(std::string_view bytes) {
  if (!openFile_ || openMode_ != FileMode::Write) {
    ADD_FAILURE() << "a file write with no file open for writing: " << bytes;
    return 52;
  }
  int error = attempt(Operation::WriteFile, *openFile_, bytes, fileWriteFailures_, fileWrites_);
  if (error != 0) return error;
  ++fileWrites_;
  pending_ += bytes;
  return 0;
}

int FakeBinding::readFileLine(std::string& line) {
  if (!openFile_ || openMode_ != FileMode::Read) {
    ADD_FAILURE() << "a file read with no file open for reading";
    return 52;
  }
  int error = attempt(Operation::ReadFile, *openFile_, {}, fileReadFailures_, fileReads_);
  const std::string& content = files_[*openFile_];
  if (error == 0 && readPosition_ >= content.size()) {
    error = 62;
    attempts_.back().error = error;
  }
  if (error != 0) return error;
  ++fileReads_;
  std::size_t end = content.find('\n', readPosition_);
  std::size_t next = end == std::string::npos ? content.size() : end + 1;
  if (end == std::string::npos) end = content.size();
  if (end > readPosition_ && content[end - 1] == '\r') --end;
  line = content.substr(readPosition_, end - readPosition_);
  readPosition_ = next;
  attempts_.back().bytes = line;
  return 0;
}

bool FakeBinding::atEndOfFile() {
  if (!openFile_) return true;
  return readPosition_ >= files_[*openFile_].size();
}

int FakeBinding::closeFile() {
  EXPECT_TRUE(openFile_.has_value()) << "closing a file that is not open";
  if (!openFile_) return 0;
  if (openMode_ == FileMode::Write) {
    int error = attempt(Operation::CloseFile, *openFile_, {}, fileCloseFailures_, fileCommits_);
    if (error != 0) return error;
    ++fileCommits_;
    files_[*openFile_] = pending_;
  }
  ++fileCloses_;
  openFile_.reset();
  pending_.clear();
  return 0;
}

void FakeBinding::abandonFile() {
  if (!openFile_) return;
  ++fileAbandons_;
  openFile_.reset();
  pending_.clear();
}

}  // namespace console
