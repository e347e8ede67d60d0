// The user's real terminal: a POSIX tty driven in raw mode on its alternate screen.
//
// While a PosixTerminal lives it owns the tty: raw mode, the alternate screen, no auto-wrap,
// and signal handlers. It gives the terminal back exactly as it found it (the saved modes, the
// main screen, a visible cursor in the shape it had, default colours) on every way out: its
// destructor, a normal exit, every signal whose default is to end the process (SIGTERM, SIGHUP,
// SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP, SIGIO, SIGPWR,
// SIGSTKFLT and the real-time signals: readKey and pause then throw ProgramEnd{128 + signal}; a
// second one before the flow comes round ends the process at once), std::terminate, and a crash
// signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT: the restore string and the saved
// modes, then the signal's own end). SIGXFSZ and SIGPIPE end nothing: a write past the
// file-size limit or to a pipe without a reader fails with EFBIG or EPIPE instead.
// SIGTSTP gives the terminal back while stopped and SIGCONT takes it again with a full redraw.
//
// Waiting never spins: readKey and pause block in poll, with a timeout only while an ESC or an
// unfinished sequence waits for the rest of its bytes. End of input or a hang-up ends the program
// with ProgramEnd{129}. A terminal smaller than 80x25 is asked to grow where it takes window
// operations (TerminalEntry::windowOperations), and then asked back to its old size on every way
// out; while it stays too small, it shows a notice instead of the screen; keys typed meanwhile are
// kept for later (CTRL+C still breaks at once), and the program carries on unchanged once the
// terminal is large enough.
//
// The renderer uses what the terminal's terminfo entry (TERM) says it can do: erasing in the
// background colour, its colours (or, without any, bold and reverse), the cursor's moves, shape
// and visibility, auto-wrap, the line set (lookUpCapabilities); the alternate screen is taken with
// the entry's smcup and given back with its rmcup, where it has them. Nothing else is sent. The
// screen is cleared in the terminal's own colours, the cursor at the top left, before the alternate
// screen is left, so that a terminal without one (or one that ignores it: GNU screen as it comes,
// mosh) is given back blank too.
//
// In a locale whose character set is not UTF-8 (localeIsUtf8), typed bytes are characters of
// that set, one byte each (taken as Latin-1), and the screen is written in it (no byte above
// 127 of the program's own; the boxes through the terminal's line set).
//
// Only one PosixTerminal may exist at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/internal/tty/key_decoder.h"
#include "console/internal/tty/renderer.h"
#include "console/internal/tty/terminfo.h"
#include "console/terminal.h"
#include "console/utf8.h"

namespace console::internal {

// Takes the character type of the locale from the environment (LC_ALL, LC_CTYPE, LANG) and says
// whether its character set is UTF-8.
bool localeIsUtf8();

class PosixTerminal final : public Terminal {
 public:
  // Takes over the terminal on `inputFd` and `outputFd`. Throws std::runtime_error when they are
  // not a terminal, the terminal's modes cannot be read, or another PosixTerminal is active.
  explicit PosixTerminal(int inputFd = 0, int outputFd = 1,
                         CharacterSet characterSet = CharacterSet::Utf8);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void present(const Frame& frame) override;
  Key readKey(int timeoutMs) override;
  void flushInput() override;
  void bell() override;
  void pause(int milliseconds) override;

  // Gives the terminal back now; later calls (and the destructor) do nothing more.
  void restore();

 private:
  // Acts on the signals noted by the handlers: ends the program, follows a resize, redraws.
  void handleSignals();
  void followSize();
  void redraw();
  // Sends what turns the terminal's screen into the last frame.
  void sendUpdate();
  // Reads what the terminal sent; throws ProgramEnd on end of input or a hang-up.
  void readInput();
  // Marks the terminal hung up and gives the end of the program that follows.
  ProgramEnd hungUp();
  void send(std::string_view bytes);
  // Milliseconds on a monotonic clock.
  static std::int64_t now();

  int inputFd_;
  int outputFd_;
  Renderer renderer_;
  KeyDecoder decoder_;
  Frame last_;
  bool haveFrame_ = false;
  bool tooSmall_ = false;
  bool outputBroken_ = false;
  bool restored_ = false;
  bool hungUp_ = false;  // input ended or the tty hung up: the program ends with kHangUpStatus
  int rows_ = kRows;
  int columns_ = kColumns;
};

}  // namespace console::internal
