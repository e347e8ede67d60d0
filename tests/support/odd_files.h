// Files that are not what a reader of a text file expects, made at `path` for a test: a named
// pipe that no one writes to, a link to an endless device, and a file far larger than the disk
// space it takes.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

inline void makeNamedPipe(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0)
    throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
}

inline void makeLinkToDevZero(const std::string& path) {
  std::filesystem::create_symlink("/dev/zero", path);
}

// `start`, then a hole up to `size` bytes.
inline void makeSparseFile(const std::string& path, std::string_view start, std::uintmax_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << start;
  std::filesystem::resize_file(path, size);
}

}  // namespace test_support
