// Output channel 1, the binding of its device names to this system, the numbered device and
// disk errors, the device-error recovery, and the questions that choose and prepare a printer.
//
// Promise to callers: an operation on channel 1 either succeeds, possibly after recovery rounds
// in which the user fixed the cause, or the program ends (ProgramError unwinds to the runner,
// which shows the fatal error report). No caller ever sees a failure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/entry.h"
#include "console/errors.h"
#include "console/screen.h"

namespace console {

enum class Program { Sorvane, Kelbrit, Tavrik, Olvenna };

// The system side of the devices. Every operation returns 0 on success or an error number.
// Each write reaches the device when it is made (nothing is held back across calls), so a
// failure belongs to the call that caused it.
class DeviceBinding {
 public:
  enum class FileMode { Write, Read };
  virtual ~DeviceBinding() = default;
  virtual int openPrinter(int printer) = 0;  // 1..4
  virtual int writePrinter(std::string_view bytes) = 0;
  virtual void closePrinter() = 0;
  virtual int openFile(const std::string& name, FileMode mode) = 0;
  virtual int writeFile(std::string_view bytes) = 0;
  // One line of the file without its line end; 62 past the end of the file.
  virtual int readFileLine(std::string& line) = 0;
  virtual bool atEndOfFile() = 0;
  virtual void closeFile() = 0;
};

// The binding of this system: "LPTn:" appends to the spool file LPTn.PRN in the current
// directory (a user links that name to a real printer device); data files by their names.
std::unique_ptr<DeviceBinding> makeSystemBinding();

// How long a printer may accept nothing before a write reports a timeout (24).
inline constexpr int kPrinterTimeoutMs = 15000;
// The same binding with the spool files, and data file names that are not absolute, taken
// relative to `directory` instead of the current directory (for tests).
std::unique_ptr<DeviceBinding> makeSystemBinding(const std::string& directory,
                                                 int printerTimeoutMs = kPrinterTimeoutMs);

// The device-error recovery of one program.
class Recovery {
 public:
  Recovery(Console& console, Program program);
  void install();
  bool installed() const { return installed_; }
  // Runs in place of a failed device step. For a treated number: shows the program's message at
  // the cursor, reads the answer, and returns it (the new file name after the two new-name
  // messages, otherwise unused); the caller then retries the step from its start. For an
  // untreated number: switches the recovery off and throws ProgramError{number, place}.
  std::string recoverDeviceError(int number, std::string_view place);

 private:
  Console& console_;
  Program program_;
  bool installed_ = false;
};

void installRecovery(Recovery& recovery);

// Channel 1: at most one device or file open at a time, closed by whoever opened it.
class Channel {
 public:
  Channel(Console& console, DeviceBinding& binding, Program program);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Opens channel 1 for output on "SCRN:" or "LPT1:" to "LPT4:". A channel still open is
  // closed first. Another device name is a program fault: ProgramError 52.
  void open(std::string_view device);
  bool isOpen() const;
  bool isPrinter() const;

  // Opens channel 1 on a data file, replaced or created for Write, read from the start for Read.
  // After "FILE NOT FOUND" or "BAD FILE NAME" the open is retried with `newName` of the typed
  // answer (by default the answer itself). Returns the name that was opened.
  using NewFileName = std::function<std::string(const std::string& typed)>;
  std::string openFile(const std::string& name, DeviceBinding::FileMode mode,
                       const NewFileName& newName = {});
  bool isFile() const;

  // Each call is one output step: on a failure it is recovered and sent again whole.
  // Columns count on the current line of the channel, as on the screen. A printer or a data
  // file receives the text unchanged, a line end as carriage return and line feed.
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  void tabTo(int column);
  // A data file opened for Read: its next line without the line end. Past the end: error 62.
  std::string readLine();
  bool atEndOfFile();
  void close();

  Recovery& recovery() { return recovery_; }
  Console& console() { return console_; }

 private:
  struct State;
  Console& console_;
  DeviceBinding& binding_;
  Recovery recovery_;
  std::unique_ptr<State> state_;
};

// --- the questions that choose and prepare the output device ---

// Sorvane and Kelbrit: "Use Printer Number [ 1 - 4 ]:" until 1..4; returns "LPT1:".."LPT4:".
std::string askPrinterNumber(Console& console);

enum class PrinterReady { DealWorksheet, Tavrik, Olvenna };
void waitPrinterReady(Console& console, PrinterReady variant);

// Sorvane and Kelbrit: "   Another Copy   Y/N: "; the first key decides; on yes the printer-ready
// screen has been shown.
bool askAnotherCopy(Console& console);

// Tavrik and Olvenna: the screen-or-printer question. Opens channel 1 on "SCRN:" or, after the
// printer preparation (Tavrik: `printoutChoice`, then its printer-ready box), on "LPT1:".
// Returns the key answered ("S", "s", "P" or "p").
Key askOutputDevice(Console& console, Channel& channel, Program program,
                    const std::function<void()>& printoutChoice = {});

// --- running a program ---

// Runs a program's flow: a final error gives the fatal error report (the error's text, its
// place, "Hit any key to return to system", a key). Returns how the program ended.
ProgramEnd runFlow(Console& console, const std::function<void()>& flow);

}  // namespace console
