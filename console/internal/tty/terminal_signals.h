// The signal handlers of the POSIX terminal and the one state they reach: every signal that
// would end the process gives the terminal back first, SIGTSTP gives it back while stopped and
// SIGCONT takes it again; what the flow must act on goes through a pipe to its wait.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

#include "console/internal/tty/terminfo.h"

namespace console::internal {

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
  // Sent before the give-back only when the program changed what they give back: the cursor's
  // own shape (Se) once a shape was set, and the window's old size once it was asked to grow
  // (then taking the terminal again after a stop asks it to grow again).
  volatile std::sig_atomic_t shapeSet = 0;
  volatile std::sig_atomic_t sizeGrown = 0;
  char shapeBack[kMaxModeString] = {};
  std::size_t shapeBackSize = 0;
  char sizeBack[kMaxModeString] = {};
  std::size_t sizeBackSize = 0;
  char sizeGrow[kMaxModeString] = {};
  std::size_t sizeGrowSize = 0;
};
extern TtyState tty;

// Keeps `giveBack` and `takeOver` (at most kMaxModeString bytes each) for the handlers.
void setModeStrings(std::string_view giveBack, std::string_view takeOver);
// Keeps the cursor's give-back (Se) and the window's grow request and its way back; their flags
// cleared.
void setChangeStrings(std::string_view shapeBack, std::string_view sizeGrow,
                      std::string_view sizeBack);

// Installs the handlers, keeping the actions found, and gives those back.
void installHandlers();
void restoreHandlers();

// The pipe through which the handlers wake the flow's wait (tty.pipeRead): a byte per signal.
void makePipe();
void closePipe();

// Gives the terminal back once while it is taken: async-signal-safe.
void giveBack();

}  // namespace console::internal
