// A save through the system's binding whose writes the system refuses half-way (EACCES, as when
// a network file system revokes access or the temporary file is made immutable), injected by a
// tracer into the fixture program's write calls: the save asks for a new name and writes the
// whole file there, the old file untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

#ifndef SAVE_FIXTURE_PATH
#error "SAVE_FIXTURE_PATH names the save_fixture program"
#endif

namespace e2e {
namespace {

const std::string kStrace = "/usr/bin/strace";
constexpr int kRunDeadlineMs = 20000;

using TracedRun = pty::DetachedRun;

// Runs `argv` without a terminal, at most kRunDeadlineMs (then it is killed).
TracedRun runCapturingOutput(const std::vector<std::string>& argv) {
  pty::Launch launch;
  launch.path = argv.at(0);
  launch.args.assign(argv.begin() + 1, argv.end());
  return pty::runWithoutTerminal(launch, kRunDeadlineMs);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool tracerWorks(std::string& why) {
#ifdef SUITE_E2E_ASAN
  // The sanitizer runtime makes write calls of its own (so the third is not the file's third
  // line), and LeakSanitizer refuses to run under a tracer.
  why =
      "the sanitizer runtime's own writes and LeakSanitizer do not go with a tracer counting "
      "writes";
  return false;
#endif
  if (::access(kStrace.c_str(), X_OK) != 0) {
    why = kStrace + " is not installed";
    return false;
  }
  const TracedRun probe = runCapturingOutput({kStrace, "-qq", "-o", "/dev/null", "/bin/true"});
  if (!probe.status || !WIFEXITED(*probe.status) || WEXITSTATUS(*probe.status) != 0) {
    why = "strace may not trace here (ptrace refused)";
    return false;
  }
  return true;
}

const std::string kOldFile = "\"an older file\"\r\n1500\r\n";

TEST(SavingThroughTheSystem, AWriteRefusedMidSaveAsksANewNameAndTheWholeDealIsSavedThere) {
  std::string why;
  if (!tracerWorks(why)) GTEST_SKIP() << why;
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "deals");
  {
    std::ofstream old(directory.path() / "deals" / "DEAL07", std::ios::binary);
    old << kOldFile;
  }
  // The fixture writes nothing but the file's lines until it ends: its third write is the
  // file's third line.
  const TracedRun run =
      runCapturingOutput({kStrace, "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                          "inject=write:error=EACCES:when=3", SAVE_FIXTURE_PATH,
                          directory.path().string(), "DEAL07\\rdeals/\\rDEAL08\\r"});
  ASSERT_TRUE(run.status.has_value()) << "the traced save did not end";
  ASSERT_TRUE(WIFEXITED(*run.status)) << *run.status;
  EXPECT_EQ(WEXITSTATUS(*run.status), 0);
  EXPECT_EQ(
      run.out,
      "BAD FILE NAME. NEW FILE NAME? "
      "DEAL08\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
      "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550"
      "\u2550"
      "\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255d\n\n\n\n");
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL07"), kOldFile);
  EXPECT_EQ(fileText(directory.path() / "deals" / "DEAL08"),
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",0,\"Kelvo\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",20000\r\n"
            "\"Sunroof\",1000\r\n"
            "\"EXIT\",0\r\n"
            "0,0,0,\"\",\"\",0,\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"\",\"\",\"\",\"\",0,\"\",0\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
            "\"EXIT\"\r\n"
            "\"\",0,0,\"\",0,0,0,0\r\n"
            "0,0,0,0,0\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path() / "deals")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DEAL07", "DEAL08"}));
}

}  // namespace
}  // namespace e2e
