// Helpers for the end-to-end robustness tests of the built programs: which programs are built,
// a scratch working directory for each run (the printer spool files land there), the banner,
// the CPU time a running program has used, and the checks that the terminal was given back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/pty/pty_session.h"

#ifndef SUITE_BIN_DIR
#error "SUITE_BIN_DIR names the folder of the built programs"
#endif

namespace e2e {

// A built program, the first question it asks after its banner, and the answers that lead from
// there to a question answered by a single key.
struct BuiltProgram {
  std::string name;
  std::string path;
  int questionRow = 0;
  int questionColumn = 0;
  std::string question;
  std::string keysToKeyQuestion;
  std::string keyQuestion;
  bool namesFiles = false;  // it reads and writes files by names the user types
};

inline void PrintTo(const BuiltProgram& program, std::ostream* out) { *out << program.name; }

inline const std::vector<BuiltProgram>& suitePrograms() {
  // The deal worksheets reach the ENTER pause before their option list: the vehicle's nine
  // answers (Sorvane first its main menu and the fourteen general and customer answers).
  static const std::string vehicle = "2024\rKelvo\rGL\r4-door\rBlue\rGrey\rHard\rN\r20000\r";
  static const std::vector<BuiltProgram> programs{
      {"tavrik", std::string(SUITE_BIN_DIR) + "/tavrik", 8, 20, "Total Amount of your loan: $",
       "1000\r9\r5\r", " Send output to [S]creen or [P]rinter "},
      {"olvenna", std::string(SUITE_BIN_DIR) + "/olvenna", 21, 32,
       "Enter selection:", "1\r1000\r100\r5\r", " Send output to [S]creen or [P]rinter "},
      {"kelbrit", std::string(SUITE_BIN_DIR) + "/kelbrit", 5, 28, "Model year: ", vehicle,
       " Press ENTER to continue "},
      {"sorvane", std::string(SUITE_BIN_DIR) + "/sorvane", 15, 32, "Enter selection:",
       "1\r" + std::string(14, '\r') + vehicle, " Press ENTER to continue ", true},
  };
  return programs;
}

inline bool isBuilt(const BuiltProgram& program) {
  return ::access(program.path.c_str(), X_OK) == 0;
}

// User and system CPU time of a running process in clock ticks (/proc/<pid>/stat, fields 14 and
// 15); -1 when it cannot be read.
inline long cpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');  // the command name may hold blanks
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = -1;
  long stime = -1;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

inline long ticksPerSecond() { return ::sysconf(_SC_CLK_TCK); }

// The banner up to its last line, then the space bar; the program's first question is shown.
inline void passBanner(PtySession& session, const BuiltProgram& program) {
  ASSERT_TRUE(session.waitForTextAt(22, 27, "Press SpaceBar to continue")) << session.screenText();
  session.send(" ");
  ASSERT_TRUE(session.waitForTextAt(program.questionRow, program.questionColumn, program.question))
      << session.screenText();
}

// What a sanitizer or the C++ runtime writes when something goes badly wrong.
inline bool showsRuntimeReport(const std::string& output) {
  for (const char* mark : {"Sanitizer", "runtime error:", "terminate called", "internal error"}) {
    if (output.find(mark) != std::string::npos) return true;
  }
  return false;
}

}  // namespace e2e
