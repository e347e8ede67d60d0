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

struct TracedRun {
  std::optional<int> status;
  std::string out;
};

// Runs `argv` with standard output to a pipe, at most kRunDeadlineMs (then it is killed).
TracedRun runCapturingOutput(const std::vector<std::string>& argv) {
  TracedRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunDeadlineMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fds[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  for (int waited = 0; waited < 200; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      run.status = status;
      return run;
    }
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return run;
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
  // The fixture shows rows 13 to 16 at its end: the new-name message was answered and put away,
  // so the bottom of the drive-and-path box is whole again.
  std::string boxBottom = "    \u255a";
  for (int i = 0; i < 69; ++i) boxBottom += "\u2550";
  EXPECT_EQ(run.out, boxBottom + "\u255d\n\n\n\n");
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
