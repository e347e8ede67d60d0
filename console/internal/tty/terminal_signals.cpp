#include "console/internal/tty/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "console/internal/devices/system_io.h"

namespace console::internal {

TtyState tty;

namespace {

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
// (A handler's write never waits: a tty that would block is given what it takes.)

void takeAgain() {
  ::tcsetattr(tty.inputFd, TCSANOW, &tty.raw);
  writeAll(tty.outputFd, std::string_view(tty.takeOver, tty.takeOverSize), kNoWait);
  if (tty.sizeGrown != 0)
    writeAll(tty.outputFd, std::string_view(tty.sizeGrow, tty.sizeGrowSize), kNoWait);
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

}  // namespace

void giveBack() {
  if (tty.active == 0) return;
  tty.active = 0;
  if (tty.shapeSet != 0)
    writeAll(tty.outputFd, std::string_view(tty.shapeBack, tty.shapeBackSize), kNoWait);
  if (tty.sizeGrown != 0)
    writeAll(tty.outputFd, std::string_view(tty.sizeBack, tty.sizeBackSize), kNoWait);
  writeAll(tty.outputFd, std::string_view(tty.giveBack, tty.giveBackSize), kNoWait);
  ::tcsetattr(tty.inputFd, TCSANOW, &tty.saved);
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

namespace {

// Copies `text`, at most kMaxModeString bytes of it, into `to`.
void keepModeString(std::string_view text, char (&to)[kMaxModeString], std::size_t& size) {
  size = std::min(text.size(), kMaxModeString);
  std::memcpy(to, text.data(), size);
}

}  // namespace

void setModeStrings(std::string_view giveBack, std::string_view takeOver) {
  keepModeString(giveBack, tty.giveBack, tty.giveBackSize);
  keepModeString(takeOver, tty.takeOver, tty.takeOverSize);
}

void setChangeStrings(std::string_view shapeBack, std::string_view sizeGrow,
                      std::string_view sizeBack) {
  tty.shapeSet = 0;
  tty.sizeGrown = 0;
  keepModeString(shapeBack, tty.shapeBack, tty.shapeBackSize);
  keepModeString(sizeGrow, tty.sizeGrow, tty.sizeGrowSize);
  keepModeString(sizeBack, tty.sizeBack, tty.sizeBackSize);
}

}  // namespace console::internal
