// A file descriptor owned: closed when it goes out of scope, or when another takes its place.
#pragma once

#include <unistd.h>

#include <utility>

namespace console {

class OpenFile {
 public:
  OpenFile() = default;
  // Owns `fd`; a negative one is no file.
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { reset(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  OpenFile(OpenFile&& other) noexcept : fd_(other.release()) {}
  OpenFile& operator=(OpenFile&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Closes what is held and owns `fd` instead.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace console
