// The device binding of this system: printers are spool files LPTn.PRN (which a user may link
// to a real printer device) or, where the printer configuration says so, print commands; data
// files are files by the names the user types.
//
// Every failure becomes one of the suite's error numbers. A printer's failures are always
// DeviceTimeout, DeviceFault or OutOfPaper, which every program recovers from, so a printer
// problem never ends a program.

#include "console/system_binding.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/devices.h"
#include "console/internal/devices/data_file.h"
#include "console/internal/devices/line_reader.h"
#include "console/internal/devices/owned_links.h"
#include "console/internal/devices/print_command.h"
#include "console/internal/devices/spool_printer.h"
#include "console/internal/devices/system_errors.h"

namespace console::internal {

namespace {

class SystemBinding final : public DeviceBinding {
 public:
  SystemBinding(std::string directory, int printerTimeoutMs, PrinterCommands commands,
                int commandTimeoutMs, PrinterReload reload)
      : directory_(std::move(directory)),
        printerTimeoutMs_(printerTimeoutMs),
        commands_(std::move(commands)),
        commandTimeoutMs_(commandTimeoutMs),
        reload_(std::move(reload)) {}
  ~SystemBinding() override {
    closePrinter();
    abandonFile();
  }
  SystemBinding(const SystemBinding&) = delete;
  SystemBinding& operator=(const SystemBinding&) = delete;

  ErrorNumber openPrinter(int printer) override {
    closePrinter();
    printer_ = printer;
    if (commands_.hasCommand(printer)) {
      command_.emplace(commands_.commandOf(printer), commandTimeoutMs_, watch_);
      return ErrorNumber::None;
    }
    return spoolFailure(openSpool());
  }

  ErrorNumber writePrinter(std::string_view bytes, std::size_t& taken) override {
    taken = 0;
    if (command_) {
      command_->gather(bytes);
      taken = bytes.size();
      return ErrorNumber::None;
    }
    if (!spool_.isOpen()) {
      // The last write failed and closed the device: the user may have fixed it or pointed the
      // spool name elsewhere, so the retry opens it afresh.
      if (ErrorNumber error = openSpool(); error != ErrorNumber::None) return spoolFailure(error);
    }
    return spoolFailure(spool_.write(bytes, printerTimeoutMs_, taken, watch_));
  }

  ErrorNumber finishPrinter() override {
    if (command_) {
      const ErrorNumber error = command_->handCopy();
      reason_ = command_->reason();
      return error;
    }
    return finishMovedCopy();
  }

  void closePrinter() override {
    command_.reset();
    movedCopy_.clear();
    spool_.close();
    printer_ = 0;
  }

  std::optional<std::string> reloadPrinters() override {
    if (!reload_) return std::nullopt;
    PrinterCommands fresh;
    if (std::optional<PrinterConfigError> error = reload_(fresh)) return error->message();
    commands_ = std::move(fresh);
    rebindCopy();
    return std::nullopt;
  }

  std::string failureReason() const override { return reason_; }

  void watchWhileWaiting(std::function<void()> check) override { watch_ = std::move(check); }

  void setDataFileForm(const DataFileForm& form) override {
    file_.setForm(form);
    reader_.setLongestLine(form.longestLine);
  }

  ErrorNumber openFile(const std::string& name, FileMode mode) override {
    abandonFile();
    if (name.empty() || name.find('\0') != std::string::npos) {
      reason_ = name.empty() ? "no file name" : "a name may not hold a zero byte";
      return ErrorNumber::BadFileName;
    }
    std::string path = pathOf(name);
    errno = 0;
    const ErrorNumber error =
        mode == FileMode::Write ? file_.openForWriting(path) : file_.openForReading(path, reader_);
    return fileFailure(error, name, path);
  }

  ErrorNumber writeFile(std::string_view bytes) override {
    errno = 0;
    return fileFailure(file_.write(bytes, printerTimeoutMs_, watch_), fileName_, {});
  }

  ErrorNumber readFileLine(std::string& line) override {
    if (!file_.isOpen()) return ErrorNumber::DeviceIoError;
    errno = 0;
    return fileFailure(reader_.readLine(file_.fd(), line), fileName_, {});
  }

  bool atEndOfFile() override { return !file_.isOpen() || reader_.atEnd(file_.fd()); }

  ErrorNumber closeFile() override {
    errno = 0;
    if (ErrorNumber error = file_.close(printerTimeoutMs_); error != ErrorNumber::None)
      return fileFailure(error, fileName_, {});
    reader_.clear();
    return ErrorNumber::None;
  }

  void abandonFile() override {
    file_.abandon();
    reader_.clear();
  }

 private:
  std::string pathOf(const std::string& name) const {
    if (directory_.empty() || name.front() == '/') return name;
    return directory_ + "/" + name;
  }

  ErrorNumber openSpool() { return spool_.open(pathOf(spoolFileName(printer_))); }

  // Keeps the reason of a spool's failure.
  ErrorNumber spoolFailure(ErrorNumber error) {
    if (error == ErrorNumber::None) return error;
    if (spool_.heldElsewhere()) {
      reason_ = "another desk is printing on LPT" + std::to_string(printer_);
    } else if (spool_.refusal() != internal::SpoolPrinter::Refusal::None) {
      reason_ = spoolFileName(printer_) + ": " + refusalWords(spool_.refusal());
    } else if (spool_.locksNotShared()) {
      reason_ = spoolFileName(printer_) + ": its folder's locks are not shared with other desks";
    } else {
      reason_ = spoolFileName(printer_) + ": " + internal::errorWords(spool_.lastError());
    }
    return error;
  }

  // Why the spool of the open printer was refused, in words.
  std::string refusalWords(internal::SpoolPrinter::Refusal refusal) const {
    switch (refusal) {
      case internal::SpoolPrinter::Refusal::AnotherUsersLink:
        return internal::refusedLinkWords(spoolFileName(printer_), spoolFileName(printer_));
      case internal::SpoolPrinter::Refusal::OtherNames:
        return "a file with other names (hard links)";
      case internal::SpoolPrinter::Refusal::AnotherUsersDevice:
        return "a device or pipe another user made";
      case internal::SpoolPrinter::Refusal::None:
        break;
    }
    return {};
  }

  // Keeps the reason of a data file's failure: the name as the user gave it and the system's
  // error in words, a folder that is not there said so.
  ErrorNumber fileFailure(ErrorNumber error, const std::string& name, const std::string& path) {
    if (!path.empty()) fileName_ = name;
    if (error == ErrorNumber::None) return error;
    const int cause = errno;
    std::string words = internal::errorWords(cause);
    if (!path.empty() && !file_.refusedLink().empty()) {
      words = internal::refusedLinkWords(name, file_.refusedLink());
    } else if (!path.empty() && (cause == ENOENT || error == ErrorNumber::PathNotFound) &&
               !isFolder(internal::parentOf(path))) {
      words = "no such folder";
    } else if (cause == 0) {
      words = std::string(errorText(error));
      if (!words.empty() && words.front() >= 'A' && words.front() <= 'Z')
        words.front() = static_cast<char>(words.front() - 'A' + 'a');
    }
    reason_ = name + ": " + words;
    return error;
  }

  static bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }

  // After the printers were read again: a copy waiting for its print command goes whole to what
  // the printer is now, another command or the spool file.
  void rebindCopy() {
    std::string copy;
    if (command_) {
      copy = command_->takeCopy();
    } else if (!movedCopy_.empty()) {
      copy = std::move(movedCopy_);
    } else {
      return;
    }
    command_.reset();
    movedCopy_.clear();
    if (commands_.hasCommand(printer_)) {
      command_.emplace(commands_.commandOf(printer_), commandTimeoutMs_, watch_);
      command_->setCopy(std::move(copy));
    } else {
      movedCopy_ = std::move(copy);
    }
  }

  // A copy gathered for a print command whose printer is now its spool file: appended there,
  // only what the spool did not take yet kept for a retry.
  ErrorNumber finishMovedCopy() {
    if (movedCopy_.empty()) return ErrorNumber::None;
    std::size_t taken = 0;
    ErrorNumber error = ErrorNumber::None;
    if (!spool_.isOpen()) error = openSpool();
    if (error == ErrorNumber::None)
      error = spool_.write(movedCopy_, printerTimeoutMs_, taken, watch_);
    movedCopy_.erase(0, std::min(taken, movedCopy_.size()));
    return spoolFailure(error);
  }

  std::string directory_;
  int printerTimeoutMs_;
  PrinterCommands commands_;
  int commandTimeoutMs_;
  PrinterReload reload_;
  std::function<void()> watch_;
  int printer_ = 0;
  std::string reason_;     // why the last failure failed
  std::string fileName_;   // the data file open, as the user named it
  std::string movedCopy_;  // a command's copy to be appended to the spool file instead
  std::optional<CommandPrinter> command_;  // the open printer's copy, when it is a print command
  internal::SpoolPrinter spool_;
  internal::DataFile file_;
  internal::LineReader reader_;
};

}  // namespace

}  // namespace console::internal

namespace console {

std::unique_ptr<DeviceBinding> makeSystemBinding() { return makeSystemBinding(std::string()); }

std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands) {
  return makeSystemBinding(std::string(), commands);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands,
                                                 PrinterReload reload) {
  return makeSystemBinding(std::string(), commands, kPrinterTimeoutMs, kPrintCommandTimeoutMs,
                           std::move(reload));
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 int printerTimeoutMs) {
  return makeSystemBinding(directory, PrinterCommands{}, printerTimeoutMs);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 const PrinterCommands& commands,
                                                 int printerTimeoutMs, int commandTimeoutMs,
                                                 PrinterReload reload) {
  return std::make_unique<internal::SystemBinding>(directory, printerTimeoutMs, commands,
                                                   commandTimeoutMs, std::move(reload));
}

std::string spoolFileName(int printer) { return printerName(printer) + ".PRN"; }

bool isSpoolFileName(std::string_view name) {
  for (int printer = 1; printer <= Device::kPrinters; ++printer) {
    if (name == spoolFileName(printer)) return true;
  }
  return false;
}

}  // namespace console
