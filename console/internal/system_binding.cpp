// The device binding of this system: printers are spool files LPTn.PRN (which a user may link
// to a real printer device) or, where the printer configuration says so, print commands; data
// files are files by the names the user types.
//
// Every failure becomes one of the suite's error numbers. A printer's failures are always
// DeviceTimeout, DeviceFault or OutOfPaper, which every program recovers from, so a printer
// problem never ends a program.

#include <optional>
#include <string>

#include "console/devices.h"
#include "console/internal/data_file.h"
#include "console/internal/line_reader.h"
#include "console/internal/print_command.h"
#include "console/internal/spool_printer.h"
#include "console/internal/system_errors.h"

namespace console {

namespace {

class SystemBinding final : public DeviceBinding {
 public:
  SystemBinding(std::string directory, int printerTimeoutMs, PrinterCommands commands,
                int commandTimeoutMs)
      : directory_(std::move(directory)),
        printerTimeoutMs_(printerTimeoutMs),
        commands_(std::move(commands)),
        commandTimeoutMs_(commandTimeoutMs) {}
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
      command_.emplace(commands_.commandOf(printer), commandTimeoutMs_);
      return ErrorNumber::None;
    }
    return openSpool();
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
      if (ErrorNumber error = openSpool(); error != ErrorNumber::None) return error;
    }
    return spool_.write(bytes, printerTimeoutMs_, taken);
  }

  ErrorNumber finishPrinter() override {
    return command_ ? command_->handCopy() : ErrorNumber::None;
  }

  void closePrinter() override {
    command_.reset();
    spool_.close();
    printer_ = 0;
  }

  ErrorNumber openFile(const std::string& name, FileMode mode) override {
    abandonFile();
    if (name.empty() || name.find('\0') != std::string::npos) return ErrorNumber::BadFileName;
    std::string path = pathOf(name);
    return mode == FileMode::Write ? file_.openForWriting(path)
                                   : file_.openForReading(path, reader_);
  }

  ErrorNumber writeFile(std::string_view bytes) override {
    return file_.write(bytes, printerTimeoutMs_);
  }

  ErrorNumber readFileLine(std::string& line) override {
    if (!file_.isOpen()) return ErrorNumber::DeviceIoError;
    return reader_.readLine(file_.fd(), line);
  }

  bool atEndOfFile() override { return !file_.isOpen() || reader_.atEnd(file_.fd()); }

  ErrorNumber closeFile() override {
    if (ErrorNumber error = file_.close(printerTimeoutMs_); error != ErrorNumber::None)
      return error;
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

  ErrorNumber openSpool() { return spool_.open(pathOf("LPT" + std::to_string(printer_) + ".PRN")); }

  std::string directory_;
  int printerTimeoutMs_;
  PrinterCommands commands_;
  int commandTimeoutMs_;
  int printer_ = 0;
  std::optional<CommandPrinter> command_;  // the open printer's copy, when it is a print command
  system::SpoolPrinter spool_;
  system::DataFile file_;
  system::LineReader reader_;
};

}  // namespace

std::unique_ptr<DeviceBinding> makeSystemBinding() { return makeSystemBinding(std::string()); }

std::unique_ptr<DeviceBinding> makeSystemBinding(const PrinterCommands& commands) {
  return makeSystemBinding(std::string(), commands);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 int printerTimeoutMs) {
  return makeSystemBinding(directory, PrinterCommands{}, printerTimeoutMs);
}

std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 const PrinterCommands& commands,
                                                 int printerTimeoutMs, int commandTimeoutMs) {
  return std::make_unique<SystemBinding>(directory, printerTimeoutMs, commands, commandTimeoutMs);
}

}  // namespace console
