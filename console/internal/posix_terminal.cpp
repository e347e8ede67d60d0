#include "console/internal/posix_terminal.h"

#include <fcntl.h>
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
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/exit_status.h"
#include "console/internal/system_io.h"

// The terminfo library; its header defines a macro for every capability name, so it comes last
// and the two names this file uses otherwise are given back.
#include <term.h>
#undef bell
#undef columns

namespace console::internal {

namespace {

// The longest give-back and take-over strings kept: room for what any entry spells.
constexpr std::size_t kMaxModeString = 160;

// The terminal's own colours and a cleared screen with the cursor at the top left: the start of
// every give-back, so that the shell finds a blank screen where there is no alternate screen.
constexpr char kClearInOwnColours[] = "\x1b[0m\x1b[H\x1b[2J";

// Keys decoded while the terminal is too small wait in the decoder; beyond this many, further
// input waits in the tty.
constexpr std::size_t kMaxQueuedKeys = 4096;

// How long the tty may take nothing before its output is taken as broken (a tty that stopped
// reading, as after a hang-up).
constexpr int kTtyWriteTimeoutMs = 1000;

// What the signal handlers need to give the terminal back. This is the one piece of global
// state of the suite outside the Console: a signal handler has nothing else to reach.
struct TtyState {
  volatile std::sig_atomic_t active = 0;     // raw mode and the alternate screen are on
  volatile std::sig_atomic_t stopped = 0;    // given back for a SIGTSTP, to be taken again
  volatile std::sig_atomic_t endSignal = 0;  // SIGTERM, SIGHUP or SIGINT not yet acted on
  int inputFd = -1;
  int outputFd = -1;
  int pipeRead = -1;
  int pipeWrite = -1;
  termios saved{};
  termios raw{};
  // What gives the terminal back (default colours, the visible cursor in its own shape,
  // auto-wrap on, the main screen) and takes it again (the alternate screen), as the terminal's
  // entry spells them; built before the handlers are installed.
  char giveBack[kMaxModeString] = {};
  std::size_t giveBackSize = 0;
  char takeOver[kMaxModeString] = {};
  std::size_t takeOverSize = 0;
};
TtyState tty;
bool instanceActive = false;

// Every signal whose default is to end the process, apart from the crash signals and the two
// that a write raises: the program ends with 128 + the signal, its terminal given back. The
// real-time signals (SIGRTMIN to SIGRTMAX) are ended the same way.
constexpr int kEndSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// The write signals (kWriteSignals) are caught and passed over rather than ignored, so that a
// program started from here gets them back in their default form.
// The actions found at the start, given back at the end; by signal number.
struct sigaction previousActions[NSIG];
bool previousActionSaved[NSIG] = {};
std::terminate_handler previousTerminate = nullptr;

// --- async-signal-safe pieces: write, tcsetattr, sigaction, sigprocmask, raise ---

void giveBack() {
  if (tty.active == 0) return;
  tty.active = 0;
  writeAll(tty.outputFd, std::string_view(tty.giveBack, tty.giveBackSize), kTtyWriteTimeoutMs);
  ::tcsetattr(tty.inputFd, TCSANOW, &tty.saved);
}

void takeAgain() {
  ::tcsetattr(tty.inputFd, TCSANOW, &tty.raw);
  writeAll(tty.outputFd, std::string_view(tty.takeOver, tty.takeOverSize), kTtyWriteTimeoutMs);
  tty.active = 1;
}

void notifyMainLoop(int signo) {
  unsigned char byte = static_cast<unsigned char>(signo);
  ssize_t ignored = ::write(tty.pipeWrite, &byte, 1);  // the pipe never blocks; full is fine
  (void)ignored;
}

void setAction(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal wakes poll at once
  ::sigaction(signo, &action, nullptr);
}

void endBySignal(int signo) {
  setAction(signo, SIG_DFL);
  ::raise(signo);  // delivered with the default action once the handler returns
}

extern "C" void onEndSignal(int signo) {
  int savedErrno = errno;
  if (tty.endSignal != 0) {
    // The flow has not come round to ending after the first request: end now.
    giveBack();
    endBySignal(signo);
  } else {
    tty.endSignal = signo;
    notifyMainLoop(signo);
  }
  errno = savedErrno;
}

extern "C" void onCrashSignal(int signo) {
  giveBack();
  endBySignal(signo);
}

extern "C" void onWriteSignal(int) {}

extern "C" void onWindowChange(int signo) {
  int savedErrno = errno;
  notifyMainLoop(signo);
  errno = savedErrno;
}

extern "C" void onStop(int signo) {
  int savedErrno = errno;
  if (tty.active != 0) {
    giveBack();
    tty.stopped = 1;
  }
  setAction(signo, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signo);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(signo);  // stops here until SIGCONT
  setAction(signo, onStop);
  errno = savedErrno;
}

extern "C" void onContinue(int signo) {
  int savedErrno = errno;
  if (tty.stopped != 0) {
    tty.stopped = 0;
    takeAgain();
  } else if (tty.active != 0) {
    ::tcsetattr(tty.inputFd, TCSANOW, &tty.raw);  // whoever ran meanwhile may have changed it
  }
  notifyMainLoop(signo);
  errno = savedErrno;
}

void onTerminate() {
  giveBack();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

void giveBackAtExit() { giveBack(); }

void saveAndSet(int signo, void (*handler)(int)) {
  if (signo <= 0 || signo >= NSIG) return;
  previousActionSaved[signo] = ::sigaction(signo, nullptr, &previousActions[signo]) == 0;
  setAction(signo, handler);
}

void installHandlers() {
  for (int signo : kEndSignals) saveAndSet(signo, onEndSignal);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) saveAndSet(signo, onEndSignal);
  for (int signo : kCrashSignals) saveAndSet(signo, onCrashSignal);
  for (int signo : kWriteSignals) saveAndSet(signo, onWriteSignal);
  saveAndSet(SIGWINCH, onWindowChange);
  saveAndSet(SIGTSTP, onStop);
  saveAndSet(SIGCONT, onContinue);
  previousTerminate = std::set_terminate(onTerminate);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(giveBackAtExit) == 0;
}

void restoreHandlers() {
  for (int signo = 1; signo < NSIG; ++signo) {
    if (!previousActionSaved[signo]) continue;
    ::sigaction(signo, &previousActions[signo], nullptr);
    previousActionSaved[signo] = false;
  }
  std::set_terminate(previousTerminate);
}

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

void makePipe() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("cannot create the signal pipe");
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  tty.pipeRead = fds[0];
  tty.pipeWrite = fds[1];
}

void closePipe() {
  if (tty.pipeRead >= 0) ::close(tty.pipeRead);
  if (tty.pipeWrite >= 0) ::close(tty.pipeWrite);
  tty.pipeRead = -1;
  tty.pipeWrite = -1;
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

// A terminfo string without its padding ("$<5>", "$<2*/>"): the delays that old hardware
// terminals needed after a sequence.
std::string withoutPadding(const char* capability) {
  std::string text(capability);
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t close = text.find('>', at);
    if (close == std::string::npos) break;
    text.erase(at, close - at + 1);
  }
  return text;
}

// The string capability `name` of the current entry, or nothing when it has none.
std::optional<std::string> stringCapability(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::nullopt;
  return withoutPadding(value);
}

bool spelled(const char* name, const std::string& expected) {
  const std::optional<std::string> value = stringCapability(name);
  return value && *value == expected;
}

// Whether the parameterised capability `name`, given `first` and `second`, gives `expected`.
bool expands(const char* name, int first, int second, const std::string& expected) {
  const std::optional<std::string> value = stringCapability(name);
  if (!value) return false;
  const char* expanded = ::tiparm(value->c_str(), first, second);
  return expanded != nullptr && withoutPadding(expanded) == expected;
}

bool contains(const char* name, const std::string& part) {
  const std::optional<std::string> value = stringCapability(name);
  return value && value->find(part) != std::string::npos;
}

// The terminal's characters for the six line pieces from its acsc pairs (the line set's letter,
// then what the terminal takes for it); empty when one is missing.
std::string linePiecesOf(const std::string& pairs) {
  std::string pieces;
  for (char piece : std::string("lqkxmj")) {
    std::size_t at = 0;
    while (at + 1 < pairs.size() && pairs[at] != piece) at += 2;
    if (at + 1 >= pairs.size()) return {};
    const auto byte = static_cast<unsigned char>(pairs[at + 1]);
    if (byte < 0x21 || byte > 0x7e) return {};  // only a 7-bit printable character is sent
    pieces += pairs[at + 1];
  }
  return pieces;
}

// The line set of the current entry, for a locale that is not UTF-8 or boxes asked for in it.
void readLineSet(TerminalCapabilities& capabilities) {
  const std::optional<std::string> on = stringCapability("smacs");
  const std::optional<std::string> off = stringCapability("rmacs");
  const std::optional<std::string> pairs = stringCapability("acsc");
  if (!on || !off || !pairs || on->empty() || off->empty()) return;
  capabilities.linePieces = linePiecesOf(*pairs);
  if (capabilities.linePieces.empty()) return;
  capabilities.lineSetOn = *on;
  capabilities.lineSetOff = *off;
  capabilities.lineSetEnable = stringCapability("enacs").value_or("");
}

// Appends `text` to a fixed mode string; what does not fit is left out.
void appendMode(char* buffer, std::size_t& size, const std::string& text) {
  if (size + text.size() > kMaxModeString) return;
  std::memcpy(buffer + size, text.data(), text.size());
  size += text.size();
}

// The give-back and take-over strings of the current entry for what the renderer uses.
void buildModeStrings(const TerminalCapabilities& capabilities) {
  tty.giveBackSize = 0;
  tty.takeOverSize = 0;
  appendMode(tty.giveBack, tty.giveBackSize, kClearInOwnColours);
  if (!capabilities.lineSetOff.empty()) {
    appendMode(tty.giveBack, tty.giveBackSize, capabilities.lineSetOff);
  }
  if (capabilities.cursorVisibility) appendMode(tty.giveBack, tty.giveBackSize, "\x1b[?25h");
  if (capabilities.cursorShape) {
    appendMode(tty.giveBack, tty.giveBackSize, stringCapability("Se").value_or(""));
  }
  if (capabilities.autoWrapOff) appendMode(tty.giveBack, tty.giveBackSize, "\x1b[?7h");
  const std::optional<std::string> enter = stringCapability("smcup");
  const std::optional<std::string> leave = stringCapability("rmcup");
  if (enter && leave) {
    appendMode(tty.giveBack, tty.giveBackSize, *leave);
    appendMode(tty.takeOver, tty.takeOverSize, *enter);
  }
}

// Reads the entry of `terminalName` (nullptr: TERM) without a terminal (fd -1), so nothing is
// asked of the tty; false when there is none.
bool readEntry(const char* terminalName) {
  int status = 0;
  return ::setupterm(terminalName, -1, &status) == 0;  // 0: OK, -1: ERR
}

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Whether a bright foreground must be bold on an entry of `colours` named `name`: fewer than 16
// colours, and no terminal that takes SGR 90..97 (xterm, tmux, GNU screen, rxvt, PuTTY under
// any of their names, or inside tmux or screen, or xterm whatever TERM says).
bool brightNeedsBold(std::string_view name, int colours, const TerminalSurroundings& surroundings) {
  if (colours >= 16 || surroundings.tmux || surroundings.gnuScreen || surroundings.xterm)
    return false;
  for (std::string_view family : {"xterm", "screen", "tmux", "rxvt", "putty"}) {
    if (startsWith(name, family)) return false;
  }
  return true;
}

TerminalCapabilities capabilitiesOfEntry(std::string_view name, bool eightBit,
                                         const TerminalSurroundings& surroundings) {
  TerminalCapabilities capabilities;
  capabilities.backgroundColourErase =
      ::tigetflag("bce") > 0 &&
      (!surroundings.gnuScreen || name.find("bce") != std::string_view::npos);
  capabilities.eraseInLine = spelled("el", "\x1b[K");
  capabilities.eraseInDisplay = spelled("ed", "\x1b[J") || spelled("clear", "\x1b[H\x1b[J");
  capabilities.eraseCharacters =
      expands("ech", 1, 0, "\x1b[1X") && expands("ech", 80, 0, "\x1b[80X");
  const int colours = ::tigetnum("colors");
  capabilities.colours = colours > 0 ? colours : 8;
  capabilities.brightByBold = brightNeedsBold(name, capabilities.colours, surroundings);
  capabilities.cursorShape = expands("Ss", 3, 0, "\x1b[3 q") && expands("Ss", 1, 0, "\x1b[1 q");
  capabilities.cursorVisibility = contains("civis", "\x1b[?25l") && contains("cnorm", "\x1b[?25h");
  // Without rmam a terminal that waits at the last column (xenl) is safe with auto-wrap on; one
  // that wraps at once is still sent CSI ?7 l, the only way to write its last cell.
  capabilities.autoWrapOff = spelled("rmam", "\x1b[?7l") || ::tigetflag("xenl") <= 0;
  capabilities.eightBit = eightBit;
  capabilities.boxes = surroundings.boxes;
  if (surroundings.boxes == BoxStyle::LineSet ||
      (surroundings.boxes == BoxStyle::OfLocale && eightBit))
    readLineSet(capabilities);
  return capabilities;
}

// The name of the terminal `terminalName` or, for nullptr, TERM's.
std::string_view terminalNamed(const char* terminalName) {
  if (terminalName == nullptr) terminalName = std::getenv("TERM");
  return terminalName == nullptr ? std::string_view() : std::string_view(terminalName);
}

}  // namespace

TerminalSurroundings surroundingsOfProcess() {
  return TerminalSurroundings{.tmux = std::getenv("TMUX") != nullptr,
                              .gnuScreen = std::getenv("STY") != nullptr,
                              .xterm = std::getenv("XTERM_VERSION") != nullptr,
                              .boxes = boxStyleNamed(std::getenv("DEALER_SUITE_BOXES"))};
}

BoxStyle boxStyleNamed(const char* value) {
  const std::string_view name = value == nullptr ? std::string_view() : std::string_view(value);
  if (name == "unicode") return BoxStyle::Unicode;
  if (name == "acs") return BoxStyle::LineSet;
  if (name == "ascii") return BoxStyle::Plain;
  return BoxStyle::OfLocale;
}

TerminalCapabilities lookUpCapabilities(const char* terminalName, bool eightBit,
                                        const TerminalSurroundings& surroundings) {
  if (!readEntry(terminalName)) {
    TerminalCapabilities none{.colours = 8, .cursorShape = false, .cursorVisibility = false};
    none.brightByBold = brightNeedsBold(terminalNamed(terminalName), 8, surroundings);
    none.eightBit = eightBit;
    none.boxes = surroundings.boxes;
    return none;
  }
  TerminalCapabilities capabilities =
      capabilitiesOfEntry(terminalNamed(terminalName), eightBit, surroundings);
  ::del_curterm(cur_term);
  return capabilities;
}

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
  const TerminalSurroundings surroundings = surroundingsOfProcess();
  if (readEntry(nullptr)) {
    const TerminalCapabilities capabilities =
        capabilitiesOfEntry(terminalNamed(nullptr), eightBit, surroundings);
    buildModeStrings(capabilities);
    ::del_curterm(cur_term);
    renderer_ = Renderer(kRows, kColumns, capabilities);
  } else {
    // No entry: a plain ANSI terminal, asked for nothing beyond colours and cursor movement.
    renderer_ = Renderer(kRows, kColumns, lookUpCapabilities(nullptr, eightBit, surroundings));
    tty.giveBackSize = 0;
    tty.takeOverSize = 0;
    appendMode(tty.giveBack, tty.giveBackSize, kClearInOwnColours);
    appendMode(tty.giveBack, tty.giveBackSize, "\x1b[?7h");
  }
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

  int rows = kRows;
  int columns = kColumns;
  querySize(outputFd_, rows, columns);
  if (rows < kRows || columns < kColumns) {
    // Ask the terminal to grow (xterm and its kin may); never ask it to shrink.
    send("\x1b[8;" + std::to_string(std::max(rows, kRows)) + ";" +
         std::to_string(std::max(columns, kColumns)) + "t");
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
  if (!tooSmall_) send(renderer_.update(frame));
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
    send(smallTerminalNotice(rows, columns));
    return;
  }
  if (tooSmall_ || changed) {
    tooSmall_ = false;
    renderer_.resize(rows, columns);
    if (haveFrame_) send(renderer_.update(last_));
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
