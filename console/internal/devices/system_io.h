// The system's reads and writes as the suite makes them: a read bounded in size, and writes
// whole, within a time limit, and never ended by a signal that the write itself raises.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace console::internal {

// Raised by a write itself: on a pipe or socket whose reader has gone (the write then fails with
// EPIPE) and past the process's file-size limit (EFBIG, a full disk).
inline constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

// Keeps the write signals from ending the process while it lasts: the write reports its error
// instead. A write signal raised meanwhile is taken back; one that was already pending stays.
class WriteSignalGuard {
 public:
  WriteSignalGuard();
  ~WriteSignalGuard();
  WriteSignalGuard(const WriteSignalGuard&) = delete;
  WriteSignalGuard& operator=(const WriteSignalGuard&) = delete;

 private:
  sigset_t blocked_{};
  sigset_t oldMask_{};
};

// Stands for "the device accepted nothing in time" among errno values.
inline constexpr int kTimedOut = ETIMEDOUT;

// A time limit of none: a descriptor that would block fails at once, with EAGAIN.
inline constexpr int kNoWait = -1;

// Writes all of `bytes` to `fd`, through interrupted and short writes, under a WriteSignalGuard.
// On a descriptor that would block, waits for it at most `timeoutMs` without progress (with
// kNoWait, not at all). Returns 0
// or an errno value (kTimedOut when the device accepted nothing in time); `done` is how many
// bytes went out. `watch`, when given, runs at least every kWatchIntervalMs while the write waits
// (it may throw to end the wait). Without a watch it makes system calls only (nothing allocated,
// no lock taken), so the terminal's signal handlers write their fixed strings with it.
int writeAll(int fd, std::string_view bytes, int timeoutMs, std::size_t& done,
             const std::function<void()>& watch = {});
int writeAll(int fd, std::string_view bytes, int timeoutMs);

// Reads the file `fd` from where it stands, through interrupted reads, until it ends or `into`
// holds `most` bytes more than it did: 0, or the errno value of the read that failed (what was
// read before it stays in `into`).
int readUpTo(int fd, std::size_t most, std::string& into);

}  // namespace console::internal
