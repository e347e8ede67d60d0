// A print command for tests: a small shell script that notes each run in the file "runs" and
// appends what it is handed to the file "paper", both in the folder given as its first argument,
// so that a copy printed twice, in part or not at all shows.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"

namespace test_support {

// The script's text; `beforeCopy` runs before the copy is taken (to fail a run).
inline std::string printJobScript(std::string_view beforeCopy = {}) {
  return "#!/bin/sh\n"
         "echo run >> \"$1/runs\"\n" +
         std::string(beforeCopy) + "\ncat >> \"$1/paper\"\n";
}

// Writes `body` to `path` as a program its owner can run; returns the path.
inline std::string writeExecutable(const std::string& path, const std::string& body) {
  writeContent(path, body);
  ::chmod(path.c_str(), 0755);
  return path;
}

}  // namespace test_support
