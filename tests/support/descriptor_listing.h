// What a program a test starts inherited: a print command for tests lists its own descriptors
// with `ls -l /proc/self/fd/`, and the test reads the listing back.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace test_support {

// The shell lines of a print command that lists its descriptors into the file given as its first
// argument ($1), then takes its copy and drops it.
inline constexpr const char* kListDescriptors =
    "ls -l /proc/self/fd/ > \"$1\"\nexec cat > /dev/null\n";

// The descriptors in a listing of "lr-x------ 1 desk desk 64 Jan  4 18:20 0 -> pipe:[5751578]"
// lines, by number, each with what it leads to; the listing's own folder left out.
inline std::map<int, std::string> listedDescriptors(const std::string& listing) {
  std::map<int, std::string> fds;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
    fds[std::stoi(line.substr(line.rfind(' ', arrow - 1) + 1))] = target;
  }
  return fds;
}

}  // namespace test_support
