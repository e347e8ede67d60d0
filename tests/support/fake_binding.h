// A device binding for tests: printers and data files in memory, and failures on demand.
//
// It records the exact bytes each printer received and each file written (only what went
// through: a failed file write leaves nothing, a failed printer write the bytes the printer took
// before failing), every attempt with its outcome, and it can be told to fail the n-th printer
// write, printer open, file open, file write or file read with a chosen error number, once or
// several times in a row, a printer write after taking a chosen part of it. Misuse by the code
// under test (a write with nothing open, two opens at once) fails the running test.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "tests/support/error_printing.h"

namespace test_support {

using console::DeviceBinding;
using console::ErrorNumber;

class FakeBinding final : public DeviceBinding {
 public:
  enum class Operation { OpenPrinter, WritePrinter, OpenFile, WriteFile, ReadFile, CloseFile };
  struct Attempt {
    Operation operation;
    std::string target;                     // a printer's device name ("LPT1:") or the file name
    std::string bytes;                      // what a write tried to send, the line a read gave
    ErrorNumber error = ErrorNumber::None;  // None when it went through
  };

  // The n-th operation of its kind that goes through (counted from 1) first fails with each of
  // `errors` in turn; "n" counts only successes, so a retried step keeps its number.
  void failPrinterWrite(int n, std::initializer_list<ErrorNumber> errors);
  void failPrinterWrite(int n, ErrorNumber error, int times = 1);
  // The printer takes the first `taken` bytes of what a write sends, then fails with `error`.
  struct PartialWrite {
    std::size_t taken;
    ErrorNumber error;
  };
  void failPrinterWritePartly(int n, std::initializer_list<PartialWrite> failures);
  void failPrinterOpen(int n, ErrorNumber error, int times = 1);
  void failFileOpen(int n, ErrorNumber error, int times = 1);
  void failFileWrite(int n, ErrorNumber error, int times = 1);
  void failFileRead(int n, ErrorNumber error, int times = 1);
  // The n-th commit of a written file (closeFile) fails with `error`.
  void failFileClose(int n, ErrorNumber error, int times = 1);

  // Called at every attempt, before its outcome is decided (to change the world mid-flow).
  void onAttempt(std::function<void(const Attempt&)> hook) { hook_ = std::move(hook); }

  // A file that can be opened for reading. Reading a name that is not held gives FileNotFound,
  // opening an empty name BadFileName. A file written replaces the one held only when closeFile
  // commits it.
  void putFile(const std::string& name, std::string content) { files_[name] = std::move(content); }
  std::optional<std::string> file(const std::string& name) const;

  // Every byte the printer received, copies and earlier opens included.
  std::string printed(int printer) const;
  const std::vector<Attempt>& attempts() const { return attempts_; }
  std::vector<std::string> fileOpenNames() const;  // every attempt, in order
  int printerOpens() const { return printerOpens_; }
  int printerCloses() const { return printerCloses_; }
  int fileCloses() const { return fileCloses_; }
  int fileAbandons() const { return fileAbandons_; }
  // What the open written file has received so far (nothing when no file is open for writing).
  std::optional<std::string> uncommitted() const;
  bool printerIsOpen() const { return openPrinter_ != 0; }
  bool fileIsOpen() const { return openFile_.has_value(); }

  ErrorNumber openPrinter(int printer) override;
  ErrorNumber writePrinter(std::string_view bytes, std::size_t& taken) override;
  void closePrinter() override;
  ErrorNumber openFile(const std::string& name, FileMode mode) override;
  ErrorNumber writeFile(std::string_view bytes) override;
  ErrorNumber readFileLine(std::string& line) override;
  bool atEndOfFile() override;
  ErrorNumber closeFile() override;
  void abandonFile() override;
  // The reason given for every failure, and what a reload of the printers answers (nothing: it
  // went through); each reload is counted.
  void giveReason(std::string reason) { reason_ = std::move(reason); }
  std::string failureReason() const override { return reason_; }
  std::function<std::optional<std::string>()> onReload;
  std::optional<std::string> reloadPrinters() override {
    ++reloads_;
    return onReload ? onReload() : std::nullopt;
  }
  int reloads() const { return reloads_; }

 private:
  std::string reason_;
  int reloads_ = 0;
  using Failures =
      std::map<int, std::deque<ErrorNumber>>;  // success number -> errors still to give
  static void add(Failures& failures, int n, ErrorNumber error, int times);
  ErrorNumber attempt(Operation operation, const std::string& target, std::string_view bytes,
                      Failures& failures, int successes);

  Failures printerWriteFailures_, printerOpenFailures_, fileOpenFailures_, fileWriteFailures_,
      fileReadFailures_;
  std::map<int, std::deque<std::size_t>> printerWriteTaken_;  // in step with printerWriteFailures_
  Failures fileCloseFailures_;
  int printerWrites_ = 0, printerOpensOk_ = 0, fileOpensOk_ = 0, fileWrites_ = 0, fileReads_ = 0;
  int printerOpens_ = 0, printerCloses_ = 0, fileCloses_ = 0;
  int fileCommits_ = 0, fileAbandons_ = 0;
  std::function<void(const Attempt&)> hook_;
  std::vector<Attempt> attempts_;
  std::map<int, std::string> printed_;
  std::map<std::string, std::string> files_;
  int openPrinter_ = 0;
  std::optional<std::string> openFile_;
  FileMode openMode_ = FileMode::Read;
  std::size_t readPosition_ = 0;
  std::string pending_;  // written to the open file, not yet committed
};

}  // namespace test_support
