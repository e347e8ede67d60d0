// Output channel 1: a report opens it on the screen or a printer, a data file uses it too.
//
// Promise to callers: an operation on channel 1 either succeeds, possibly after recovery rounds
// in which the user fixed the cause, or the program ends (ProgramError unwinds to the runner,
// which shows the fatal error report). No caller ever sees a failure.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/binding.h"
#include "console/output_device.h"
#include "console/recovery.h"
#include "console/screen.h"
#include "console/utf8.h"

namespace console {

// Channel 1: at most one device or file open at a time, closed by whoever opened it.
class Channel {
 public:
  // `characterSet`: the locale's, in which a printer or a data file is written and read, so
  // that a typed text reaches them byte for byte as it was typed.
  Channel(Console& console, DeviceBinding& binding, TreatedErrors treated,
          CharacterSet characterSet = CharacterSet::Utf8);
  // A data file still open for writing is abandoned, never committed; a printer's copy not
  // closed is not finished.
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Opens channel 1 for output on the screen or a printer 1 to Device::kPrinters. A channel still
  // open is closed first. Another printer number is a program fault: ProgramError
  // BadFileNameOrNumber. A printer is held for this program until the channel is closed; one that
  // another program holds is not ready.
  void open(Device device);
  bool isOpen() const;
  bool isPrinter() const;

  // Opens channel 1 on a data file, replaced or created for Write, read from the start for Read.
  // After "FILE NOT FOUND" or "BAD FILE NAME" the open is retried with `newName` of the typed
  // answer (by default the answer itself). The errors in `asBadName` are answered like a bad
  // name instead of as themselves, at the open and when close() commits a written file: then
  // what was written goes whole to the new name. Returns the name that was opened.
  // A file opened for Write replaces the old one only when close() commits it.
  //
  // With `retry` FreshOpen (a save), no recovered failure leaves the save stuck: a failed write
  // or commit gives the file up at once, and after the recovery's answer the file is opened
  // afresh and everything written so far is sent again whole. There the answer typed at any
  // recovery message, not only the two new-name ones, is taken as a new name (by `newName`);
  // ENTER alone tries the same name again.
  using NewFileName = std::function<std::string(const std::string& typed)>;
  enum class Retry { SameFile, FreshOpen };
  std::string openFile(const std::string& name, DeviceBinding::FileMode mode,
                       const NewFileName& newName = {}, std::span<const ErrorNumber> asBadName = {},
                       Retry retry = Retry::SameFile);
  bool isFile() const;
  // Closes a data file without committing what was written: the name keeps what it held. For
  // the path that unwinds out of a write (the fatal error report, the end of the program).
  void abandonFile();

  // Each call is one output step: on a failure it is recovered and sent again, whole to a data
  // file, and to a printer only the bytes it had not taken (what reached paper is never doubled).
  // Columns count on the current line of the channel, as on the screen. A data file receives
  // the text unchanged, a printer with every control character but the form feed shown as "?"
  // (as the screen shows it); a line end goes as carriage return and line feed.
  //
  // At every recovery message ESC on an empty answer gives the step up: a printer's copy is
  // not finished (nothing more is sent; a spool keeps what it took), a data file is abandoned,
  // the channel is closed and GaveUp unwinds to the caller's caller.
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  void tabTo(int column);
  // Ends a printed page: on a printer a form feed and a line end, one output step. Anywhere
  // else nothing: on the screen the next screen clears the page anyway, and a form feed there
  // would clear the window under the user's eyes.
  void endPage();
  // A data file opened for Read: its next line without the line end. Past the end:
  // InputPastEndOfFile.
  std::string readLine();
  bool atEndOfFile();
  // Closes the channel; a data file written is committed under its name, a printer that takes
  // whole copies is handed the copy (both recovered like a write, the copy handed again whole).
  void close();

  Recovery& recovery() { return recovery_; }
  Console& console() { return console_; }

 private:
  struct State;
  void openNamedFile(const std::string& name, DeviceBinding::FileMode mode);
  std::string newFileName(const std::string& typed) const;
  void rewriteUnderNewName();
  void abandonPrinterCopy();
  // One output step to the open printer or data file.
  void send(std::string_view bytes);
  // A data file step: sent whole, or, for a save, started again from a fresh open on failure.
  void sendToFile(std::string_view bytes);
  void commitFile();
  // The recovery for `error` at `place`, with the binding's reason under the message. ESC there
  // lets go of what the channel holds and unwinds (GaveUp).
  std::string recover(ErrorNumber error, const std::string& place);
  std::string recoverWith(ErrorNumber error, const std::string& place, const FailureReason& reason);
  // The recovery at a printer: after each answer the printer configuration is read again; one
  // that cannot be used keeps the message up with its reason.
  void recoverPrinter(ErrorNumber error);
  void sendToPrinter(std::string_view bytes);
  // Lets go of the open printer or file after the user gave the step up.
  void giveUp();
  // Runs a binding's step during which ESC may give the copy up (watchWhileWaiting).
  ErrorNumber givingUpOnEscape(const std::function<ErrorNumber()>& step);
  // A save's write or commit failed with `error`: the file is given up, the recovery asks, and
  // the file is opened afresh (under the name typed, if any) with everything written sent again.
  void startAgainAfter(ErrorNumber error);
  // The recovery for `error` at a save; returns the name to open next.
  std::string recoverAtSave(ErrorNumber error, const std::string& current);

  Console& console_;
  DeviceBinding& binding_;
  Recovery recovery_;
  CharacterSet characterSet_;
  std::unique_ptr<State> state_;
};

}  // namespace console
