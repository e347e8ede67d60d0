#include "console/internal/tty/posix_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/exit_status.h"
#include "console/internal/devices/system_io.h"
#include "console/internal/tty/terminal_signals.h"
#include "console/internal/tty/terminfo.h"

namespace console::internal {

namespace {

// Keys decoded while the terminal is too small wait in the decoder; beyond this many, further
// input waits in the tty.
constexpr std::size_t kMaxQueuedKeys = 4096;

// How long the tty may take nothing before its output is taken as broken (a tty that stopped
// reading, as after a hang-up).
constexpr int kTtyWriteTimeoutMs = 1000;

bool instanceActive = false;

termios rawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// The terminal's size; a terminal that does not say is taken as 25 by 80.
void querySize(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    rows = kRows;
    columns = kColumns;
    return;
  }
  rows = size.ws_row;
  columns = size.ws_col;
}

// The window operation that asks the terminal to be `rows` by `columns`.
std::string windowSizeRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

}  // namespace

bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

PosixTerminal::PosixTerminal(int inputFd, int outputFd, CharacterSet characterSet)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      renderer_(kRows, kColumns),
      decoder_(characterSet == CharacterSet::EightBit) {
  if (instanceActive) throw std::runtime_error("the terminal is already in use");
  if (::isatty(inputFd) == 0 || ::isatty(outputFd) == 0) throw std::runtime_error("not a terminal");
  termios saved{};
  if (::tcgetattr(inputFd, &saved) != 0)
    throw std::runtime_error("cannot read the terminal's modes");
  const bool eightBit = characterSet == CharacterSet::EightBit;
  const TerminalEntry entry = entryOfTerminal(eightBit, surroundingsOfProcess());
  renderer_ = Renderer(kRows, kColumns, entry.capabilities);
  setModeStrings(entry.giveBack, entry.takeOver);
  int rows = kRows;
  int columns = kColumns;
  querySize(outputFd, rows, columns);
  const bool growing = entry.windowOperations && (rows < kRows || columns < kColumns);
  // Never asked to shrink; given back its old size at the end.
  setChangeStrings(entry.shapeBack,
                   growing ? windowSizeRequest(std::max(rows, kRows), std::max(columns, kColumns))
                           : std::string(),
                   growing ? windowSizeRequest(rows, columns) : std::string());
  makePipe();
  tty.inputFd = inputFd;
  tty.outputFd = outputFd;
  tty.saved = saved;
  tty.raw = rawModes(saved);
  tty.endSignal = 0;
  tty.stopped = 0;
  installHandlers();
  // TCSANOW keeps what was typed before the program started.
  if (::tcsetattr(inputFd, TCSANOW, &tty.raw) != 0) {
    restoreHandlers();
    closePipe();
    throw std::runtime_error("cannot switch the terminal to raw mode");
  }
  instanceActive = true;
  tty.active = 1;
  send(std::string_view(tty.takeOver, tty.takeOverSize));
  if (growing) {
    // Ask the terminal to grow (xterm and its kin may); from here on its old size is asked back
    // at every exit (a terminal that did not grow is asked for the size it has).
    send(std::string_view(tty.sizeGrow, tty.sizeGrowSize));
    tty.sizeGrown = 1;
  }
  tooSmall_ = true;  // nothing shown yet: followSize sets the renderer to the terminal's size
  followSize();
}

PosixTerminal::~PosixTerminal() { restore(); }

void PosixTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  giveBack();
  if (hungUp_) {
    // The tty's SIGHUP may still be on its way after its reads already failed: the program ends
    // as after the hang-up it has seen, not killed by the signal once the handlers are gone.
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &hangUp, nullptr);
  }
  restoreHandlers();
  closePipe();
  tty.inputFd = -1;
  tty.outputFd = -1;
  instanceActive = false;
}

std::int64_t PosixTerminal::now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PosixTerminal::send(std::string_view bytes) {
  if (outputBroken_ || bytes.empty()) return;
  // After a hang-up the tty only fails: stop writing, the next read ends the program.
  if (writeAll(outputFd_, bytes, kTtyWriteTimeoutMs) != 0) outputBroken_ = true;
}

void PosixTerminal::present(const Frame& frame) {
  last_ = frame;
  haveFrame_ = true;
  if (!tooSmall_) sendUpdate();
}

void PosixTerminal::sendUpdate() {
  send(renderer_.update(last_));
  if (renderer_.cursorShapeSet()) tty.shapeSet = 1;
}

void PosixTerminal::followSize() {
  int rows = kRows;
  int columns = kColumns;
  querySize(outputFd_, rows, columns);
  bool fits = rows >= kRows && columns >= kColumns;
  bool changed = rows != rows_ || columns != columns_;
  rows_ = rows;
  columns_ = columns;
  if (!fits) {
    tooSmall_ = true;
    renderer_.invalidate();
    send(smallTerminalNotice(rows, columns, renderer_.capabilities()));
    return;
  }
  if (tooSmall_ || changed) {
    tooSmall_ = false;
    renderer_.resize(rows, columns);
    if (haveFrame_) sendUpdate();
  }
}

void PosixTerminal::redraw() {
  renderer_.invalidate();
  tooSmall_ = true;  // whatever the terminal shows now, followSize paints it afresh
  followSize();
}

void PosixTerminal::handleSignals() {
  bool resized = false;
  bool continued = false;
  unsigned char bytes[64];
  ssize_t n;
  while ((n = ::read(tty.pipeRead, bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == SIGWINCH) resized = true;
      if (bytes[i] == SIGCONT) continued = true;
    }
  }
  if (tty.endSignal != 0) throw ProgramEnd{signalStatus(tty.endSignal), ""};
  if (continued) {
    redraw();
  } else if (resized) {
    followSize();
  }
}

void PosixTerminal::readInput() {
  char bytes[4096];
  ssize_t n = ::read(inputFd_, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), now());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  throw hungUp();  // end of input, or EIO after a hang-up
}

ProgramEnd PosixTerminal::hungUp() {
  hungUp_ = true;
  return ProgramEnd{kHangUpStatus, ""};
}

Key PosixTerminal::readKey(int timeoutMs) {
  const std::int64_t start = now();
  bool polled = false;
  for (;;) {
    handleSignals();
    if (tooSmall_) {
      // The screen is not shown: keys wait, except a break, which needs no screen.
      if (decoder_.holds(keys::kCtrlC)) {
        decoder_.clear();
        return keys::kCtrlC;
      }
    } else if (Key key = decoder_.next(now()); !key.empty()) {
      return key;
    }

    int wait = -1;
    if (timeoutMs >= 0) {
      std::int64_t left = start + timeoutMs - now();
      if (polled && left <= 0) return {};
      wait = static_cast<int>(std::max<std::int64_t>(0, left));
    }
    if (std::optional<std::int64_t> deadline = decoder_.deadline(); deadline && !tooSmall_) {
      int untilDeadline = static_cast<int>(std::max<std::int64_t>(0, *deadline - now()));
      wait = wait < 0 ? untilDeadline : std::min(wait, untilDeadline);
    }
    short inputEvents = decoder_.queued() < kMaxQueuedKeys ? POLLIN : 0;
    pollfd fds[2] = {{tty.pipeRead, POLLIN, 0}, {inputFd_, inputEvents, 0}};
    int ready = ::poll(fds, 2, wait);
    polled = true;
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("waiting for the terminal failed");
    }
    if ((fds[1].revents & POLLIN) != 0) {
      readInput();
    } else if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw hungUp();
    }
  }
}

void PosixTerminal::flushInput() {
  decoder_.clear();
  ::tcflush(inputFd_, TCIFLUSH);
}

void PosixTerminal::bell() { send("\a"); }

void PosixTerminal::pause(int milliseconds) {
  const std::int64_t end = now() + milliseconds;
  for (;;) {
    handleSignals();
    std::int64_t left = end - now();
    if (left <= 0) return;
    pollfd signals{tty.pipeRead, POLLIN, 0};
    ::poll(&signals, 1, static_cast<int>(left));
  }
}

}  // namespace console::internal
